#pragma once

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/modules/transmission/i_client.h"
#include "panel_app/views/home/runtime/links/link_pauses.h"
#include "panel_app/views/home/runtime/links/repeated_failures.h"

#include <QList>

#include <memory>

namespace panel {

// The device clients of the running configuration, one per device value: a
// device whose settings change no longer equals its old key and gets a new
// client. Clients are shared: a command that waits keeps its client alive
// even when the pool lets go of it meanwhile.
class DeviceClientPool {
public:
    std::shared_ptr<IClient> find(const TouchDevice& device) const;
    // The pool's own record of an equal device, or a new shared copy: a
    // command holds the device as it found it without copying it each time,
    // and the pool knows its own record by address at once.
    std::shared_ptr<const TouchDevice> record(const TouchDevice& device) const;
    // The endpoint text ("192.168.1.20:23") of the device's client, read
    // once when the client joined: a send neither parses the address nor
    // builds the text again. None: no client for the device.
    const QString* endpointOf(const TouchDevice& device) const;
    // Replaces the client of an equal device, if any; `endpoint` is its text.
    void put(const TouchDevice& device, std::shared_ptr<IClient> client, QString endpoint);
    // Removes the device's client only while it is still `client`: a command
    // that failed must not drop a client that another command put in since.
    bool removeIfSame(const TouchDevice& device, const IClient* client);
    // True the first time it is asked for the device's client while the pool
    // holds it: a client gets its log callbacks once, and the mark goes with
    // the client's entry, never to a later client.
    bool firstLogTurn(const TouchDevice& device, const IClient* client);

    // The clients in the order they joined.
    QList<std::shared_ptr<IClient>> snapshot() const;
    // The clients in the order they joined; the pool is empty afterwards.
    QList<std::shared_ptr<IClient>> takeAll();

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The failures of the devices' links, counted where they repeat.
    RepeatedFailures& failures() { return m_failures; }
    // The devices' links that the program's own work leaves alone for now.
    LinkPauses& pauses() { return m_pauses; }

    // Counts the times the pool let its clients go (edit mode, a release):
    // the program's own command that waited for its turn meanwhile was
    // asked for by work that has ended, and opens no link.
    quint64 lettings() const { return m_lettings; }
    void letGo() { ++m_lettings; }

private:
    struct Entry {
        std::shared_ptr<const TouchDevice> device;
        std::shared_ptr<IClient> client;
        QString endpoint;
        bool logged = false;
    };
    static bool holds(const Entry& entry, const TouchDevice& device) { return entry.device.get() == &device || *entry.device == device; }

    QList<Entry> m_entries;
    RepeatedFailures m_failures;
    LinkPauses m_pauses;
    quint64 m_lettings = 0;
};

} // namespace panel
