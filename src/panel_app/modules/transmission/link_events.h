#pragma once

#include "panel_app/modules/transmission/link_error.h"

#include <QObject>
#include <QString>

namespace panel {

// What a link tells whoever listens. A client is shared by the parts that
// use its device (the log, a trigger, a waiting send): each connects for
// itself, and nobody's connection replaces another's. A connection ends
// with its receiver or with the client.
class LinkEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether anyone hears the received chunks: a link makes the text of a
    // chunk only for a listener.
    bool receivedHeard() const;

signals:
    // The link has ended (by disconnect or because the socket closed).
    void disconnected();
    // The socket reported an error, or a Telnet login was refused.
    void socketError(const panel::LinkError& error);
    // The text written by send, terminator included.
    void sent(const QString& text);
    // Each received chunk, whether or not a send is waiting.
    void received(const QString& text);
};

} // namespace panel
