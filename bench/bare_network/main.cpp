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
// Like the panel it logs each exchange: the six lines the panel writes for
// one (the send, the bytes written and read, the device's kind, the reply
// and the button's state or the keep-alive's tick), each with its level and
// time, to a log file in its data folder and to its console, the batch of
// an exchange flushed at once (the panel's writer does the same off its
// window's thread). Its refresh logs its own line too.
//
// bench_bare_network REFRESH_S KEEP_ALIVE_S QUERIES_PER_DEVICE QUERY KEEP_ALIVE PORT...
#include <QApplication>
#include <QDateTime>
#include <QDir>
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

// The log of the bare program: each line with its level and time, to the
// file and the console.
class BareLog {
public:
    BareLog()
    {
        const QString folder = qEnvironmentVariable("VELMORA_DATA_DIR", QDir::tempPath());
        m_file = std::fopen(QDir(folder).filePath(QStringLiteral("bare_network.log")).toLocal8Bit().constData(), "ab");
    }
    ~BareLog()
    {
        if (m_file)
            std::fclose(m_file);
    }
    BareLog(const BareLog&) = delete;
    BareLog& operator=(const BareLog&) = delete;

    void line(const QString& text)
    {
        m_batch += QByteArrayLiteral("\x1b[32mINFO\x1b[0m [")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz000")).toUtf8() + "] " + text.toUtf8() + '\n';
    }
    void flush()
    {
        if (m_file) {
            std::fwrite(m_batch.constData(), 1, static_cast<size_t>(m_batch.size()), m_file);
            std::fflush(m_file);
        }
        std::fwrite(m_batch.constData(), 1, static_cast<size_t>(m_batch.size()), stdout);
        std::fflush(stdout);
        m_batch.clear();
    }

private:
    std::FILE* m_file = nullptr;
    QByteArray m_batch;
};

// One device's link: commands go out in order; one that awaits a reply
// holds the next until its reply has come.
class DeviceLink : public QObject {
public:
    DeviceLink(BareLog& log, quint16 port, int keepAliveSeconds, QByteArray keepAlive)
        : m_log(log)
        , m_endpoint(QStringLiteral("127.0.0.1:%1").arg(port))
        , m_name(QStringLiteral("dev-%1").arg(port))
    {
        // One keep-alive timer per device, as the panel keeps them.
        connect(&m_keepAliveTimer, &QTimer::timeout, this, [this, keepAlive, keepAliveSeconds] {
            m_log.line(QStringLiteral("device-%1:cmd:%2----time:%3").arg(m_name, QString::fromUtf8(keepAlive)).arg(keepAliveSeconds));
            enqueue(keepAlive, false);
        });
        m_keepAliveTimer.start(keepAliveSeconds * 1000);
        connect(&m_socket, &QTcpSocket::connected, this, &DeviceLink::sendNext);
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] {
            m_reply += m_socket.readAll();
            if (m_awaiting && m_reply.size() > 2 && m_reply.endsWith("\r\n")) {
                m_awaiting = false;
                logReply();
                m_reply.clear();
                sendNext();
            } else if (!m_awaiting) {
                m_reply.clear();
            }
        });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }

    void enqueue(const QByteArray& line, bool query)
    {
        m_queue.push_back({line, query});
        sendNext();
    }

private:
    struct Command {
        QByteArray text;
        bool query = false;
    };

    QString tag() const { return QStringLiteral("[#tcp(%1 | %2)]").arg(m_endpoint, m_name); }

    void sendNext()
    {
        while (!m_awaiting && !m_queue.empty() && m_socket.state() == QAbstractSocket::ConnectedState) {
            m_current = m_queue.front();
            m_queue.pop_front();
            const QString command = QString::fromUtf8(m_current.text);
            m_log.line(tag() + QStringLiteral(" Sending message `") + command + QStringLiteral("` to `") + m_endpoint + QStringLiteral("`..."));
            m_socket.write(m_current.text + "\r\n");
            m_socket.flush();
            m_log.line(QStringLiteral("device:") + m_name + QStringLiteral(" [Write] ") + command);
            m_log.flush();
            m_awaiting = true;
        }
    }

    void logReply()
    {
        const QString reply = QString::fromUtf8(m_reply.trimmed());
        m_log.line(QStringLiteral("device:") + m_name + QStringLiteral(" [Read] ") + reply + QStringLiteral("\\r\\n"));
        m_log.line(QStringLiteral("deviceCategoryNames[device.category]=Other"));
        m_log.line(tag() + QStringLiteral(" Get response `") + reply + QStringLiteral("\\r\\n` from `") + m_endpoint + QStringLiteral("`."));
        if (m_current.query)
            m_log.line(QStringLiteral("The button Set & Get (%1) status is: 0.").arg(m_name));
        m_log.flush();
    }

    BareLog& m_log;
    QString m_endpoint;
    QString m_name;
    Command m_current;

    QTcpSocket m_socket;
    QTimer m_keepAliveTimer;
    std::deque<Command> m_queue;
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
    BareLog log;
    std::vector<std::unique_ptr<DeviceLink>> links;
    for (qsizetype i = 6; i < arguments.size(); ++i)
        links.push_back(std::make_unique<DeviceLink>(log, static_cast<quint16>(arguments[i].toUInt()), keepAliveSeconds, keepAlive));

    const auto refresh = [&] {
        log.line(QStringLiteral("Refreshing status for all SetAndGetTouchButton and SinkTouchButton..."));
        log.flush();
        for (const auto& link : links) {
            for (int q = 0; q < queries; ++q)
                link->enqueue(query, true);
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
