#pragma once

#include "panel_app/modules/transmission/i_client.h"
#include "panel_app/views/home/runtime/links/link_pauses.h"
#include "panel_app/views/home/runtime/links/repeated_failures.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace panel {

// Shows the "Exception" toast with a message.
using ExceptionNotifier = std::function<void(const QString& message)>;

// How a pooled link is opened, for a device's command or a trigger, and what
// its failure does: logged, told through the toast, and the client dropped
// from its pool, so that the next use makes it anew.
struct LinkOpening {
    // "[#…]", the start of every log line.
    QString tag;
    // The link's address as the messages name it.
    QString endpoint;
    // The verb of a failed login's log line.
    QString loginVerb = QStringLiteral("log in");
    ExceptionNotifier notify;
    // Takes the client out of its pool while it is still the pool's.
    std::function<void()> drop;
    // True when the pool let go of the client while it connected (a release
    // before a reload): the failure is nobody's to hear. None: never.
    std::function<bool()> letGo;
    // Where a failure that repeats is counted; none: each is logged in full.
    RepeatedFailures* failures = nullptr;
    // Where a refused connect or login pauses the program's own work on
    // the link; none: it never pauses.
    LinkPauses* pauses = nullptr;
    // The link's key there (LinkPauses::keyOf).
    QString pauseKey;
};

namespace LinkOpen {
// Connects the client; false when it failed.
QCoro::Task<bool> connect(std::shared_ptr<IClient> client, LinkOpening how);
// Waits for the client's login (TCP and UDP answer at once); false when it
// failed, and then the link is closed. `prefix` starts the failure's line.
QCoro::Task<bool> login(std::shared_ptr<IClient> client, LinkOpening how, QString prefix = {});
} // namespace LinkOpen

} // namespace panel
