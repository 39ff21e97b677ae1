/*
 * Hands each run to the caller of start() and keeps only a QPointer to it, so a run the caller
 * destroys drops out by itself. A run ends through a zero timer or, while held, through release();
 * both go through end(), which acts once.
 */
#include "support/fake_pinger.h"

#include "panel_app/utils/helper/ipv4_address.h"

#include <QTimer>

namespace panel::test {

namespace {

class FakePingRun final : public PingRun {
public:
    explicit FakePingRun(QString ip)
        : m_ip(std::move(ip))
    {
    }

    QString commandLine() const override { return QStringLiteral("fake ping %1").arg(m_ip); }
    // Sends no signal, and a later end() does nothing.
    void stop() override { m_done = true; }

    const QString& ip() const { return m_ip; }
    bool isDone() const { return m_done; }

    void end(bool answered)
    {
        if (m_done)
            return;
        // Set before the signals, so that a slot that calls release() can't end the run again.
        m_done = true;
        Q_EMIT event(QStringLiteral("%1 echo replies from %2").arg(answered ? 1 : 0).arg(m_ip));
        Q_EMIT finished(answered);
    }

private:
    QString m_ip;
    bool m_done = false;
};

} // namespace

std::shared_ptr<FakePinger> FakePinger::install()
{
    auto pinger = std::make_shared<FakePinger>();
    Pinger::install(pinger);
    return pinger;
}

void FakePinger::release(const QString& ip, bool answered)
{
    // Works on a copy, since a slot called by end() may start a run and so grow m_runs.
    for (const QPointer<PingRun>& run : std::vector<QPointer<PingRun>>(m_runs)) {
        auto* fake = static_cast<FakePingRun*>(run.data());
        if (fake && (ip.isEmpty() || fake->ip() == ip))
            fake->end(answered);
    }
}

int FakePinger::running() const
{
    int count = 0;
    for (const QPointer<PingRun>& run : m_runs) {
        if (run && !static_cast<const FakePingRun*>(run.data())->isDone())
            ++count;
    }
    return count;
}

std::unique_ptr<PingRun> FakePinger::start(const QString& ip)
{
    if (!Ipv4Address::isValid(ip))
        return nullptr;
    m_started << ip;
    auto run = std::make_unique<FakePingRun>(ip);
    m_runs.emplace_back(run.get());
    if (!m_held) {
        const bool answered = m_answers.value(ip, false);
        QTimer::singleShot(0, run.get(), [raw = run.get(), answered] { raw->end(answered); });
    }
    return run;
}

} // namespace panel::test
