/*
 * Reaches the open screen through one installed function pointer, asked afresh at each call, so no
 * listener is remembered here that could outlive its screen.
 */
#include "panel_app/modules/transmission/transfer_listener.h"

#include "panel_app/utils/logger/logger.h"

namespace panel {

namespace {
TransferListener* (*installedLookup)() = nullptr;
} // namespace

void TransferListener::setLookup(TransferListener* (*lookup)())
{
    installedLookup = lookup;
}

TransferListener* TransferListener::find()
{
    TransferListener* listener = installedLookup ? installedLookup() : nullptr;
    if (!listener)
        Log::info(noLogicMessage);
    return listener;
}

void TransferListener::notify()
{
    try {
        // The lookup runs inside the try as well, so an exception from it ends in the log too.
        if (TransferListener* listener = find())
            listener->refreshSoon();
    } catch (...) {
        Log::info(noLogicMessage);
    }
}

} // namespace panel
