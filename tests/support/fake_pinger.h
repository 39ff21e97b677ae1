#pragma once

#include "panel_app/modules/transmission/pinger.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

namespace panel::test {

// A pinger that never touches the network. Each run ends one turn of the
// event loop after it starts, answered as the test said for its address
// (unanswered by default); while held, runs wait until the test ends them.
// Every test starts with a fresh one installed (AppTest).
class FakePinger : public Pinger {
public:
    static std::shared_ptr<FakePinger> install();

    // The answer for runs to `ip` from now on.
    void answer(const QString& ip, bool answered) { m_answers.insert(ip, answered); }
    // While held, runs do not end by themselves.
    void hold(bool held) { m_held = held; }
    // Ends every waiting run to `ip` (all runs when `ip` is empty) with `answered`.
    void release(const QString& ip, bool answered);

    // The addresses of the runs started, in order.
    QStringList started() const { return m_started; }
    // Runs neither ended nor stopped nor destroyed.
    int running() const;

    std::unique_ptr<PingRun> start(const QString& ip) override;

private:
    QHash<QString, bool> m_answers;
    bool m_held = false;
    QStringList m_started;
    std::vector<QPointer<PingRun>> m_runs;
};

} // namespace panel::test
