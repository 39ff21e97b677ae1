/*
 * Checks an address by running the system's ping and reports its output line by line, then the
 * number of replies. echoRunStarter gives the installed starter or, by default, startPingProcess.
 * The PingProcess made there owns the child process, whose signals drive readLines and end.
 */
#include "panel_app/views/components/dialog/echo_check.h"

#include "panel_app/utils/helper/ipv4_address.h"

#include <QProcess>
#include <QRegularExpression>

namespace panel::detail {

namespace {

EchoRunStarter& installed()
{
    static EchoRunStarter instance;
    return instance;
}

class PingProcess : public EchoRun {
public:
    PingProcess(const QString& ip, EchoRunCallbacks callbacks)
        : m_callbacks(std::move(callbacks))
    {
        m_arguments = {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("4"), QStringLiteral("-i"), QStringLiteral("1"),
            QStringLiteral("-W"), QStringLiteral("2"), QStringLiteral("-t"), QStringLiteral("255"), ip};
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { readLines(); });
        QObject::connect(&m_process, &QProcess::finished, &m_process, [this] {
            // Drains the remaining output first, because the summary with the reply count comes at
            // the end of it.
            readLines();
            end();
        });
        QObject::connect(&m_process, &QProcess::errorOccurred, &m_process, [this](QProcess::ProcessError error) {
            // A process that failed to start never emits finished, so the run is ended here. After
            // a crash finished does follow and ends it.
            if (error != QProcess::FailedToStart)
                return;
            if (m_callbacks.onEvent)
                m_callbacks.onEvent(QStringLiteral("error: ") + m_process.errorString());
            end();
        });
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("ping"), m_arguments);
    }

    ~PingProcess() override
    {
        // Silenced before the kill, since waiting can still deliver signals and these would call
        // back from a run being destroyed.
        m_ended = true;
        m_process.disconnect();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    QString commandLine() const override { return QStringLiteral("ping ") + m_arguments.join(QLatin1Char(' ')); }

private:
    void readLines()
    {
        static const QRegularExpression summary(QStringLiteral("(\\d+) packets transmitted, (\\d+) (packets )?received"));
        // Takes complete lines; a partial one stays buffered until its rest arrives.
        while (m_process.canReadLine()) {
            const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
            if (line.isEmpty())
                continue;
            // From "4 packets transmitted, 3 received" this stores 3. Without a summary line
            // m_received stays empty, which differs from 0 replies.
            if (const QRegularExpressionMatch match = summary.match(line); match.hasMatch())
                m_received = match.captured(2).toInt();
            if (m_callbacks.onEvent)
                m_callbacks.onEvent(line);
        }
    }

    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        if (m_callbacks.onEnd)
            m_callbacks.onEnd(m_received);
    }

    EchoRunCallbacks m_callbacks;
    QStringList m_arguments;
    QProcess m_process;
    std::optional<int> m_received;
    bool m_ended = false;
};

} // namespace

void setEchoRunStarter(EchoRunStarter value)
{
    installed() = std::move(value);
}

const EchoRunStarter& echoRunStarter()
{
    static const EchoRunStarter system = &startPingProcess;
    // An empty starter counts as none, so installing one brings back the system's ping.
    return installed() ? installed() : system;
}

// For an invalid address the result is null and neither callback is called.
std::unique_ptr<EchoRun> startPingProcess(const QString& ip, EchoRunCallbacks callbacks)
{
    // The address goes to the program as its own argument, and only in
    // dotted form: no text of a record can become one of its options.
    if (!Ipv4Address::isValid(ip))
        return nullptr;
    return std::make_unique<PingProcess>(ip, std::move(callbacks));
}

} // namespace panel::detail
