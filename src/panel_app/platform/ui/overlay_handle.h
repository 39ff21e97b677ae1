#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace panel {

class OverlayHost;

// What an entry of the overlay stack is. All kinds share one stack ordered by
// the time of opening; the kind only tells the guide which entries are dialogs.
enum class OverlayKind { dialog, popup, zoomCanvas };

// Names one entry of a window's overlay stack. Only this handle (or a copy of
// it) closes the entry: nothing closes "whatever lies on top". A handle may
// outlive its entry and its window; it then reports closed and does nothing.
class OverlayHandle {
public:
    OverlayHandle() = default;

    bool isOpen() const;
    // Removes the entry and runs its close callback; nothing when already closed.
    void close() const;
    // The entry's layer widget, or null once the entry is closed.
    QWidget* widget() const;
    OverlayKind kind() const;
    QString tag() const;

    quint64 id() const { return m_id; }
    bool operator==(const OverlayHandle& other) const { return m_id == other.m_id; }

private:
    friend class OverlayHost;
    OverlayHandle(OverlayHost* host, quint64 id);
    // The host while it is whole, else null: widgets in it die after its
    // own destructor ran and may still ask their handles.
    OverlayHost* host() const;

    // A QObject pointer: it outlives the host's own destructor, and reading
    // it as an OverlayHost then would be undefined.
    QPointer<QObject> m_host;
    quint64 m_id = 0;
};

} // namespace panel
