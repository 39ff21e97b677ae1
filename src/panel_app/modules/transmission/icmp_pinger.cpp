/*
 * Runs the system's ping as a child process and turns its output lines into events and its exit
 * into one answered-or-not result. Starting checks the address and builds the arguments; the run
 * then launches ping from the event loop. Normal exit, failed start and the time limit all lead to
 * the same ending, and the first to arrive wins. One done flag keeps a stopped or ended run from
 * reporting anything more.
 */
#include "panel_app/modules/transmission/icmp_pinger.h"

#include "panel_app/platform/core/timings.h"
#include "panel_app/utils/helper/ipv4_address.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace panel {

namespace {

class IcmpPingRun final : public PingRun {
public:
    explicit IcmpPingRun(const QStringList& arguments)
        : m_arguments(arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The output is logged and must read the same on every machine.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        m_process.setProcessEnvironment(environment);
        // What ping writes to its error stream arrives among its replies, so readLines sees both.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyRead, this, [this] { readLines(); });
        QObject::connect(&m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
            // Takes what is left, even a last line without a line end, before the result goes out.
            readLines(true);
            end(status == QProcess::NormalExit && exitCode == 0);
        });
        QObject::connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // A crash is followed by finished, which ends the run; a failed start is not, so it
            // has to end the run here.
            if (error != QProcess::FailedToStart)
                return;
            Q_EMIT event(QStringLiteral("error: %1").arg(m_process.errorString()));
            end(false);
        });
        m_limit.setSingleShot(true);
        QObject::connect(&m_limit, &QTimer::timeout, this, [this] {
            Q_EMIT event(QStringLiteral("error: no end after %1 ms, stopped").arg(Timings::current().pingRunLimit.count()));
            end(false);
        });
        // Started from the event loop, so that the caller connects first.
        QTimer::singleShot(0, this, [this] {
            // stop() may have come before this turn of the event loop; then ping is not launched
            // at all.
            if (m_done)
                return;
            m_limit.start(Timings::current().pingRunLimit);
            m_process.start(IcmpPinger::program, m_arguments);
        });
    }

    ~IcmpPingRun() override { kill(); }

    QString commandLine() const override { return QStringLiteral("LC_ALL=C %1 %2").arg(IcmpPinger::program, m_arguments.join(QLatin1Char(' '))); }

    void stop() override
    {
        m_done = true;
        kill();
    }

private:
    void readLines(bool all = false)
    {
        while (m_process.canReadLine() || (all && m_process.bytesAvailable() > 0)) {
            const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed();
            if (!line.isEmpty() && !m_done)
                Q_EMIT event(line);
        }
    }

    void end(bool answered)
    {
        if (m_done)
            return;
        m_done = true;
        kill();
        Q_EMIT finished(answered);
    }

    void kill()
    {
        m_limit.stop();
        // Disconnected before the kill, so that the finished signal raised while waiting below
        // cannot reach this object, which may be in its destructor.
        m_process.disconnect(this);
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    QStringList m_arguments;
    QProcess m_process;
    QTimer m_limit;
    bool m_done = false;
};

} // namespace

QStringList IcmpPinger::arguments(const QString& ip)
{
    const std::optional<QString> plain = Ipv4Address::plainForm(ip);
    if (!plain)
        return {};
    // The address follows `--`, so ping cannot take it for an option.
    return {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("4"), QStringLiteral("-i"), QStringLiteral("1"), QStringLiteral("-W"),
        QStringLiteral("2"), QStringLiteral("-t"), QStringLiteral("255"), QStringLiteral("--"), *plain};
}

std::unique_ptr<PingRun> IcmpPinger::start(const QString& ip)
{
    const QStringList args = arguments(ip);
    if (args.isEmpty())
        return nullptr;
    return std::make_unique<IcmpPingRun>(args);
}

} // namespace panel
