/*
 * Asks Qt whether anything is connected to the received signal, looking the signal up once.
 */
#include "panel_app/modules/transmission/link_events.h"

#include <QMetaMethod>

namespace panel {

bool LinkEvents::receivedHeard() const
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&LinkEvents::received);
    return isSignalConnected(signal);
}

} // namespace panel
