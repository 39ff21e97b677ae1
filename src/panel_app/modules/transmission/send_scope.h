#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace panel {

namespace detail {
class LinkWakeup;
}

// The sends made for one hold of a button: its repeats while it is held, or
// its press. Once a repeating hold has ended nothing more of it goes out: a
// send of the scope still waiting for its turn on a link leaves the line
// unsent, and one that comes later is not written. The end of a press &
// release hold ends its press's wait for a reply instead, once nothing of
// the reply has come a moment after the press was sent, so that the
// release's command goes out at once even to a device that never answers
// (cameras rarely answer a motion command, and one left moving pans on for
// seconds), while a device that answers keeps its replies in step.
class SendScope {
public:
    enum class AtEnd {
        // Its sends not written yet go no more; what is on the wire still
        // waits for its reply, or a late answer would be taken for the reply
        // of the next command.
        withdrawQueued,
        // Every send still goes, but its wait for a reply ends.
        endReplyWaits,
    };

    explicit SendScope(AtEnd atEnd)
        : m_atEnd(atEnd)
    {
    }
    SendScope(const SendScope&) = delete;
    SendScope& operator=(const SendScope&) = delete;

    // Wakes the sends of the scope that wait on a link.
    void end();
    bool ended() const { return m_ended; }
    // Its sends not written yet go no more.
    bool withdrawn() const { return m_ended && m_atEnd == AtEnd::withdrawQueued; }
    bool endsReplyWaits() const { return m_ended && m_atEnd == AtEnd::endReplyWaits; }
    // The message of a send's result when its scope ended before it was written.
    static QString withdrawnMessage() { return QStringLiteral("The send was withdrawn with its button's hold"); }

    // Whether a send of the scope is under way, from its start (waiting for
    // its link, its login or its turn) to its result: a repeat is left out
    // while the previous one is.
    bool busy() const { return m_underWay > 0; }
    // Counts one send under way for its life; nothing without a scope.
    class UnderWay {
    public:
        explicit UnderWay(std::shared_ptr<SendScope> scope);
        ~UnderWay();
        UnderWay(const UnderWay&) = delete;
        UnderWay& operator=(const UnderWay&) = delete;

    private:
        std::shared_ptr<SendScope> m_scope;
    };

    // A send's wakeup, notified when the scope ends, for the waiter's life;
    // nothing without a scope.
    class Waiter {
    public:
        Waiter(SendScope* scope, detail::LinkWakeup& wakeup);
        ~Waiter();
        Waiter(const Waiter&) = delete;
        Waiter& operator=(const Waiter&) = delete;

    private:
        SendScope* m_scope;
        detail::LinkWakeup* m_wakeup;
    };

private:
    const AtEnd m_atEnd;
    bool m_ended = false;
    int m_underWay = 0;
    std::vector<detail::LinkWakeup*> m_waiters;
};

} // namespace panel
