#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace panel::test {

// How the fake device shell behind the telnet server greets and answers.
struct FakeShellOptions {
    QString user = QStringLiteral("admin");
    QString password = QStringLiteral("secret");
    QString prompt = QStringLiteral("~ $ ");
    QString welcome = QStringLiteral("Welcome to the test device");
    // Each command line is answered with this prefix and the line itself.
    QString replyPrefix = QStringLiteral("reply:");

    // The login dialogue. Without both questions the shell starts at once.
    bool askUser = true;
    bool askPassword = true;
    QString userPrompt = QStringLiteral("login: ");
    QString passwordPrompt = QStringLiteral("Password: ");
    QString refusal = QStringLiteral("Login incorrect");
    // The terminal echoes the password as it is typed.
    bool echoPassword = false;
    // The server hangs up right after reading the user name.
    bool dropAfterUser = false;
};

// Writes the login script: a printf/read loop that asks for the user and the
// password (with echo off unless told), then answers commands after a prompt
// (none when the prompt is empty). A refused login waits one second and exits.
QString fakeShellScript(const FakeShellOptions& options);

// A real telnet server (busybox telnetd) on 127.0.0.1 and a free port,
// running a login script. It serves one client at a time (backlog 1).
class TelnetServer {
public:
    explicit TelnetServer(const QString& loginScript);
    explicit TelnetServer(const FakeShellOptions& options = {});
    ~TelnetServer();
    TelnetServer(const TelnetServer&) = delete;
    TelnetServer& operator=(const TelnetServer&) = delete;

    // False when busybox is missing or the server did not come up.
    bool isRunning() const { return m_running; }
    quint16 port() const { return m_port; }
    QString errorText() const { return m_error; }

private:
    void start(const QString& loginScript);

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_running = false;
    QString m_error;
};

} // namespace panel::test
