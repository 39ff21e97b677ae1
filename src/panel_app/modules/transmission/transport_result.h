#pragma once

#include "panel_app/modules/transmission/result_base.h"

namespace panel {

// The result of `IClient::send`: the base fields and the reply text.
struct TransportResult : ResultBase {
    std::optional<QString> data;
    // The command was never written: its link was not open when it came, or
    // ended while the command waited for its turn. It may go on the link
    // opened anew.
    bool unwritten = false;

    static TransportResult ok(std::optional<QString> data, std::chrono::microseconds elapsed);
    // A time limit the client measured itself: no message unless one is given.
    static TransportResult timeout(std::optional<QString> message, std::optional<QString> data, std::chrono::microseconds elapsed);
    static TransportResult error(QString message, QString stackTrace, std::optional<QString> data = {}, std::chrono::microseconds elapsed = {});
    // An error of a command that was never written (`unwritten`).
    static TransportResult linkGone(QString message, QString stackTrace);

    // The base form with `, data: "…"` (escaped) before the closing brace.
    QString toString() const;
};

} // namespace panel
