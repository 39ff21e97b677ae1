#pragma once

#include <QHash>
#include <QString>

#include <chrono>

namespace panel {

// The device links whose connect or login was refused, which the program's
// own work (the refresh, the keep-alive, trigger steps) leaves alone for a
// while: a console locks an account after a few wrong passwords, and a
// device that refuses every second costs a connection attempt and its log
// lines each time. The pause starts at the first refusal, doubles with each
// refusal in a row and ends when the link opens; a person's press always
// tries at once. The sends left out are counted, and told with the next
// refusal or the opening: a line a refusal, whatever the number of ticks.
class LinkPauses {
public:
    using Clock = std::chrono::steady_clock;

    // Links kept: the devices of a configuration and more.
    static constexpr qsizetype maxLinks = 4096;

    // A device's link: its device (another device at the same address may
    // log in with other credentials, and its link is open) and its address.
    static QString keyOf(const QString& deviceUuid, const QString& endpoint) { return deviceUuid + QLatin1Char(' ') + endpoint; }

    // The link `key` to `endpoint` refused its connect or login (`what`,
    // "connect" or "login"): a pause starts, twice the one before (within
    // the bounds of the timings). A refusal while the link pauses is the
    // same attempt heard by another command, or a press's: it lengthens
    // nothing.
    void refused(const QString& key, const QString& endpoint, const QString& tag, const QString& what, Clock::time_point now = Clock::now());
    // True while the link pauses: the program's own send is left out, and counted.
    bool leavesAlone(const QString& key, Clock::time_point now = Clock::now());
    // The link opened: its pause is over and starts anew at the next refusal.
    void opened(const QString& key);

    bool isEmpty() const { return m_pauses.isEmpty(); }

private:
    struct Pause {
        QString tag;
        QString endpoint;
        std::chrono::milliseconds length{0};
        Clock::time_point until;
        qint64 skipped = 0;
    };
    QHash<QString, Pause> m_pauses;
};

} // namespace panel
