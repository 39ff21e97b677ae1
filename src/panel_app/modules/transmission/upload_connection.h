#pragma once

#include "panel_app/modules/transmission/os_error.h"

#include <QHostAddress>
#include <QSocketNotifier>

#include <optional>

namespace panel {

namespace detail {
class LinkWakeup;
}

// The designer's end of an upload: an outgoing TCP connection that hands
// the system its bytes straight from the caller's buffer, with the system's
// socket and one notifier, and no buffer, timer or signal of its own.
// Hundreds of uploads run at once, and a Qt socket keeps over 2 KiB of
// objects for each (engine, notifiers, connect timer, addresses and the
// connections between them); one given a descriptor of ours buffers what
// it writes. Closing leaves the system to send what it has taken.
class UploadConnection {
public:
    // What a write handed over: how many bytes the system took (fewer than
    // asked when it takes no more now), or the connection's error.
    struct Written {
        qsizetype taken = 0;
        std::optional<OsError> error;
    };

    // `wakeup` is notified when a watched connection can take bytes again,
    // or has failed; it outlives the connection.
    explicit UploadConnection(detail::LinkWakeup& wakeup);
    ~UploadConnection();
    UploadConnection(const UploadConnection&) = delete;
    UploadConnection& operator=(const UploadConnection&) = delete;

    // Starts to connect to an IPv4 address; the error when it can't start.
    // Once the connection is writable, `error` tells whether it opened.
    std::optional<OsError> open(const QHostAddress& address, quint16 port);
    // The error the connection has met, if any.
    std::optional<OsError> error() const;
    // Hands the system what it takes now of `size` bytes at `data`.
    Written write(const char* data, qsizetype size);
    // Notifies the wakeup once, when the connection can take bytes again or
    // has failed; until then `isWatching` is true.
    void watchWritable();
    bool isWatching() const { return m_writable && m_writable->isEnabled(); }

private:
    // Wakes the upload once the system takes bytes again: no connection of
    // signals to keep for each upload.
    class WritableNotifier : public QSocketNotifier {
    public:
        WritableNotifier(int descriptor, detail::LinkWakeup& wakeup);

    protected:
        bool event(QEvent* event) override;

    private:
        detail::LinkWakeup& m_wakeup;
    };

    void close();

    detail::LinkWakeup& m_wakeup;
    int m_descriptor = -1;
    std::optional<WritableNotifier> m_writable;
};

} // namespace panel
