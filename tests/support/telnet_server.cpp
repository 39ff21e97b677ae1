/*
 * Runs busybox telnetd on a loopback port with a shell script as its login program. The script is
 * given by the caller or built from the options, then written to the temporary folder, made
 * executable and handed to the server. Start-up has succeeded once the kernel lists the port as
 * listening and the process still runs; otherwise another port is tried. The result is left in
 * m_running and m_error.
 */
#include "support/telnet_server.h"

#include "support/wait.h"

#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>

namespace panel::test {

namespace {

// Within single quotes the shell expands nothing. A quote in the text closes the string, adds an
// escaped quote and opens it again, so it's becomes 'it'\''s'.
QString shellQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

quint16 freeLoopbackPort()
{
    // The probe closes on return, which frees the port for the server.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// True when something listens on 127.0.0.1:port (read from the kernel's table,
// so that no probing connection takes the server's only backlog slot).
bool isListening(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper().toLatin1();
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Field 1 is the local address and field 3 the state, where 0A means listening.
        if (fields.size() > 3 && fields[1] == wanted && fields[3] == "0A")
            return true;
    }
    return false;
}

} // namespace

QString fakeShellScript(const FakeShellOptions& o)
{
    // strip removes the carriage returns and NUL bytes that can come with a telnet line end; left
    // in, they would make the comparison with the expected name fail.
    QString script = QStringLiteral("#!/bin/sh\n"
                                    "# A device's login and shell, as far as the link tests need one.\n"
                                    "strip() { printf '%s' \"$1\" | tr -d '\\r\\000'; }\n");
    if (o.askUser) {
        script += QStringLiteral("printf '%s' %1\nIFS= read -r user\nuser=$(strip \"$user\")\n").arg(shellQuote(o.userPrompt));
        if (o.dropAfterUser)
            script += QStringLiteral("exit 1\n");
    } else {
        // A question that isn't asked is answered with the expected value, so the check below
        // passes for that part.
        script += QStringLiteral("user=%1\n").arg(shellQuote(o.user));
    }
    if (o.askPassword) {
        if (!o.echoPassword)
            script += QStringLiteral("stty -echo\n");
        script += QStringLiteral("printf '%s' %1\nIFS= read -r pass\n").arg(shellQuote(o.passwordPrompt));
        if (!o.echoPassword)
            script += QStringLiteral("stty echo\n");
        script += QStringLiteral("printf '\\n'\npass=$(strip \"$pass\")\n");
    } else {
        script += QStringLiteral("pass=%1\n").arg(shellQuote(o.password));
    }
    // One arg() call with three values replaces the markers in a single pass, so a password that
    // itself holds %3 is kept as it is.
    script += QStringLiteral("if [ \"$user\" != %1 ] || [ \"$pass\" != %2 ]; then\n"
                             "  printf '%s\\n' %3\n"
                             "  sleep 1\n"
                             "  exit 1\n"
                             "fi\n")
                  .arg(shellQuote(o.user), shellQuote(o.password), shellQuote(o.refusal));
    if (!o.welcome.isEmpty())
        script += QStringLiteral("printf '%s\\n' %1\n").arg(shellQuote(o.welcome));
    // The empty IFS and -r keep leading blanks and backslashes of a command. With the default
    // options, ls is answered by reply:ls on a line of its own and then the prompt.
    script += QStringLiteral("printf '%s' %1\n"
                             "while IFS= read -r line; do\n"
                             "  line=$(strip \"$line\")\n"
                             "  printf '%s%s\\n' %2 \"$line\"\n"
                             "  printf '%s' %1\n"
                             "done\n")
                  .arg(shellQuote(o.prompt), shellQuote(o.replyPrefix));
    return script;
}

TelnetServer::TelnetServer(const QString& loginScript)
{
    start(loginScript);
}

TelnetServer::TelnetServer(const FakeShellOptions& options)
{
    start(fakeShellScript(options));
}

TelnetServer::~TelnetServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void TelnetServer::start(const QString& loginScript)
{
    const QString busybox = QStandardPaths::findExecutable(QStringLiteral("busybox"));
    if (busybox.isEmpty()) {
        m_error = QStringLiteral("busybox is not installed");
        return;
    }
    const QString scriptPath = m_dir.filePath(QStringLiteral("login.sh"));
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly) || script.write(loginScript.toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write the login script");
        return;
    }
    // Closing writes out what is still buffered and ends write access; the system refuses to
    // execute a file that is open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The free port can be taken between the probe and the start: try a few.
    for (int attempt = 0; attempt < 5 && !m_running; ++attempt) {
        m_port = freeLoopbackPort();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // -F keeps the server in the foreground, so that it stays the child whose state m_process
        // reports. -K ends a connection as soon as the login script exits, and the empty issue
        // file keeps a banner from coming before the script's own text.
        m_process.start(busybox,
            {QStringLiteral("telnetd"), QStringLiteral("-F"), QStringLiteral("-K"), QStringLiteral("-p"), QString::number(m_port),
                QStringLiteral("-b"), QStringLiteral("127.0.0.1"), QStringLiteral("-l"), scriptPath, QStringLiteral("-f"),
                QStringLiteral("/dev/null")});
        // A loaded machine can take seconds to start it.
        if (!m_process.waitForStarted(static_cast<int>(slowMachineLimit.count())))
            continue;
        // The wait ends early when the process exits, for example because the port was taken; the
        // second check tells that case from success.
        m_running = waitUntil([this] { return isListening(m_port) || m_process.state() == QProcess::NotRunning; })
            && m_process.state() == QProcess::Running;
        if (!m_running) {
            // The text stays even if a later attempt succeeds, so isRunning() gives the result and
            // errorText() only the reason.
            m_error = QString::fromLocal8Bit(m_process.readAll());
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

} // namespace panel::test
