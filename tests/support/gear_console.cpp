/*
 * Plays a Telnet login and command line over a local TCP server. A new connection gets a session
 * and the user-name prompt; take() strips the Telnet bytes and cuts the input into lines, and
 * takeLine() handles each by the session's stage. Each session has its own buffer and prompt,
 * while the values and the record of lines are shared by the connections.
 */
#include "support/gear_console.h"

#include "support/gear_device.h"

#include <QTimer>

#include <stdexcept>

namespace panel::test {

namespace {

// The text of a chunk without its Telnet commands (IAC and what follows).
QByteArray consoleText(const QByteArray& chunk)
{
    constexpr auto iac = static_cast<char>(0xff);
    QByteArray text;
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        if (chunk[i] != iac) {
            text += chunk[i];
            continue;
        }
        // For the bytes ff fd 01 and "a", the command is 253: i moves on by 2, the loop adds 1,
        // and "a" is the next text.
        const auto command = i + 1 < chunk.size() ? static_cast<unsigned char>(chunk[i + 1]) : 0;
        // WILL, WONT, DO and DONT name an option; the others stand alone.
        i += command >= 251 && command <= 254 ? 2 : 1;
    }
    return text;
}

} // namespace

GearConsole::GearConsole(Options options)
    : m_options(std::move(options))
{
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("GearConsole: cannot listen: " + m_server.errorString().toStdString());
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            m_sessions.insert(client, Session{.prompt = m_options.prompt});
            connect(client, &QTcpSocket::readyRead, this, [this, client] { take(*client, client->readAll()); });
            // The session goes before the socket is deleted, so an answer still waiting finds no
            // session and isn't written.
            connect(client, &QTcpSocket::disconnected, this, [this, client] {
                m_sessions.remove(client);
                client->deleteLater();
            });
            client->write(m_options.notice + m_options.userPrompt);
        }
    });
}

void GearConsole::take(QTcpSocket& client, const QByteArray& chunk)
{
    const auto found = m_sessions.find(&client);
    if (found == m_sessions.end())
        return;
    Session& session = *found;
    // A line may come in pieces: what follows the last line feed stays here for the next chunk.
    session.buffer += consoleText(chunk);
    qsizetype end = 0;
    while ((end = session.buffer.indexOf('\n')) >= 0) {
        QByteArray line = session.buffer.left(end);
        session.buffer.remove(0, end + 1);
        while (line.endsWith('\r') || line.endsWith('\0'))
            line.chop(1);
        takeLine(client, session, line);
    }
}

void GearConsole::takeLine(QTcpSocket& client, Session& session, const QByteArray& line)
{
    if (session.stage == 0) {
        client.write(line + "\r\nPassword: ");
        // A wrong user name isn't told yet: at stage -1 the password is still asked for, and then
        // refused whatever it is.
        session.stage = line == m_options.user ? 1 : -1;
        return;
    }
    if (session.stage != 2) {
        // The password is not echoed.
        if (session.stage == -1 || line != m_options.password) {
            client.write("\r\nLogin incorrect\r\n");
            client.disconnectFromHost();
            return;
        }
        session.stage = 2;
        client.write("\r\n");
        showBanner(client, 0);
        return;
    }
    m_lines << QString::fromUtf8(line);
    client.write(line + "\r\n");
    if (const auto mode = m_options.modePrompts.constFind(line); mode != m_options.modePrompts.constEnd()) {
        session.prompt = *mode;
        client.write(session.prompt);
        return;
    }
    if (!m_options.answers)
        return;
    // Carried out and answered once the work is done.
    QTimer::singleShot(m_options.answerDelay, &client, [this, socket = QPointer<QTcpSocket>(&client), line] {
        const QByteArray answer = gearAnswer(m_values, line);
        // The prompt is looked up when the answer goes out, so a mode command that came during the
        // delay already shows in it.
        const auto found = m_sessions.constFind(socket.data());
        if (socket && found != m_sessions.constEnd())
            socket->write(answer + "\r\n" + found->prompt);
    });
}

// Writes one piece and leaves the next to a timer. With two pieces, the first goes out at once,
// the second and the prompt after bannerGap; with none, the prompt comes at once.
void GearConsole::showBanner(QTcpSocket& client, qsizetype piece)
{
    if (piece >= m_options.banner.size()) {
        client.write(m_options.prompt);
        return;
    }
    client.write(m_options.banner[piece]);
    if (piece + 1 == m_options.banner.size()) {
        client.write(m_options.prompt);
        return;
    }
    QTimer::singleShot(m_options.bannerGap, &client, [this, socket = QPointer<QTcpSocket>(&client), piece] {
        if (socket)
            showBanner(*socket, piece + 1);
    });
}

} // namespace panel::test
