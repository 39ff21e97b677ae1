#pragma once

#include "panel_app/domain/value/protocol.h"
#include "panel_app/modules/transmission/i_client.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

namespace panel {

class Trigger;

// What a trigger's client is built from: a client stays valid only while
// these settings of its trigger are unchanged.
struct TriggerLinkSettings {
    QString ip;
    int port = 0;
    Protocol protocol = Protocol::telnet;
    QString username;
    QString password;

    static TriggerLinkSettings of(const Trigger& trigger);
    bool operator==(const TriggerLinkSettings&) const = default;
};

// How a trigger's link comes back once it has closed or could not be
// opened: a trigger sends nothing that would open it, so it would stay deaf
// for good. Goes with its client.
struct TriggerLinkKeeping {
    TriggerLinkKeeping() { reopen.setSingleShot(true); }

    // Opens the link again once it runs out; stopped with the triggers.
    QTimer reopen;
    // The link has been opened (connected and logged in) since it last
    // closed: its close is one to come back from, not one of the program's.
    bool open = false;
    // The failure of the outage under way has been shown.
    bool failureShown = false;
};

// The clients of the triggers, keyed by trigger UUID.
class TriggerClientPool {
public:
    struct Entry {
        TriggerLinkSettings settings;
        std::shared_ptr<IClient> client;
        // The trigger's handler of what its client receives.
        QMetaObject::Connection handler;
        std::shared_ptr<TriggerLinkKeeping> keeping;
    };

    std::optional<Entry> find(const QString& uuid) const;
    void put(const QString& uuid, TriggerLinkSettings settings, std::shared_ptr<IClient> client);
    // Makes `handler` the trigger's one handler: the one before is
    // disconnected. Nothing happens for a trigger without a client.
    void hear(const QString& uuid, QMetaObject::Connection handler);
    // Removes the trigger's client only while it is still `client`.
    bool removeIfSame(const QString& uuid, const IClient* client);
    // Removes the clients of triggers not named in `uuids` and returns them.
    QList<std::shared_ptr<IClient>> takeAllExcept(const QStringList& uuids);

    QList<std::shared_ptr<IClient>> snapshot() const;
    QList<Entry> entries() const;
    qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

private:
    // The entries in the order they came (by a number of arrival), and each
    // one's number by UUID: a configuration's start puts, finds and hears
    // every trigger once, which a search of a list would make cost the square
    // of their number.
    std::map<quint64, std::pair<QString, Entry>> m_entries;
    QHash<QString, quint64> m_arrivals;
    quint64 m_nextArrival = 0;
};

} // namespace panel
