// The baseline of the panel at rest: the network work of a resting panel
// done with bare QTcpSockets beside an empty window. Each device gets one
// connection; every refresh interval each device is sent its queries, one
// at a time, each awaiting its reply (a chunk that ends in CR LF), and every
// keep-alive interval its keep-alive command, which awaits its reply too (as
// the panel's does, so a late answer is never taken for a query's). Like
// the panel, each command's bytes are flushed as they are written; it
// refreshes once at the start and sends its first keep-alive one interval
// later. It writes one line after its first frame.
//
// bench_bare_network REFRESH_S KEEP_ALIVE_S QUERIES_PER_DEVICE QUERY KEEP_ALIVE PORT...
#include <QApplication>
#include <QHostAddress>
#include <QPainter>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

namespace {

class EmptyWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor(0x21, 0x21, 0x21));
        if (m_painted)
            return;
        m_painted = true;
        QTimer::singleShot(0, this, [] {
            std::fputs("first frame\n", stdout);
            std::fflush(stdout);
        });
    }

private:
    bool m_painted = false;
};

// One device's link: commands go out in order; one that awaits a reply
// holds the next until its reply has come.
class DeviceLink : public QObject {
public:
    DeviceLink(quint16 port, int keepAliveSeconds, QByteArray keepAlive)
    {
        // One keep-alive timer per device, as the panel keeps them.
        connect(&m_keepAliveTimer, &QTimer::timeout, this, [this, keepAlive] { enqueue(keepAlive); });
        m_keepAliveTimer.start(keepAliveSeconds * 1000);
        connect(&m_socket, &QTcpSocket::connected, this, &DeviceLink::sendNext);
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] {
            m_reply += m_socket.readAll();
            if (m_awaiting && m_reply.size() > 2 && m_reply.endsWith("\r\n")) {
                m_awaiting = false;
                m_reply.clear();
                sendNext();
            } else if (!m_awaiting) {
                m_reply.clear();
            }
        });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }

    void enqueue(const QByteArray& line)
    {
        m_queue.push_back(line + "\r\n");
        sendNext();
    }

private:
    void sendNext()
    {
        while (!m_awaiting && !m_queue.empty() && m_socket.state() == QAbstractSocket::ConnectedState) {
            m_socket.write(m_queue.front());
            m_socket.flush();
            m_queue.pop_front();
            m_awaiting = true;
        }
    }

    QTcpSocket m_socket;
    QTimer m_keepAliveTimer;
    std::deque<QByteArray> m_queue;
    QByteArray m_reply;
    bool m_awaiting = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 7) {
        std::fputs("usage: bench_bare_network REFRESH_S KEEP_ALIVE_S QUERIES_PER_DEVICE QUERY KEEP_ALIVE PORT...\n", stderr);
        return 2;
    }
    const int refreshSeconds = arguments[1].toInt();
    const int keepAliveSeconds = arguments[2].toInt();
    const int queries = arguments[3].toInt();
    const QByteArray query = arguments[4].toUtf8();
    const QByteArray keepAlive = arguments[5].toUtf8();
    std::vector<std::unique_ptr<DeviceLink>> links;
    for (qsizetype i = 6; i < arguments.size(); ++i)
        links.push_back(std::make_unique<DeviceLink>(static_cast<quint16>(arguments[i].toUInt()), keepAliveSeconds, keepAlive));

    const auto refresh = [&] {
        for (const auto& link : links) {
            for (int q = 0; q < queries; ++q)
                link->enqueue(query);
        }
    };
    QTimer refreshTimer;
    QObject::connect(&refreshTimer, &QTimer::timeout, refresh);
    refreshTimer.start(refreshSeconds * 1000);
    refresh();

    EmptyWindow window;
    window.setWindowTitle(QStringLiteral("Bare network"));
    window.resize(1370, 890);
    window.show();
    return application.exec();
}
