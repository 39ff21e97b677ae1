#pragma once

#include "panel_app/modules/transmission/result_status.h"

#include <QString>

#include <chrono>
#include <optional>

namespace panel {

// What every link operation reports instead of throwing.
struct ResultBase {
    ResultStatus status = ResultStatus::ok;
    // What went wrong; none on success and on a plain time-out.
    std::optional<QString> message;
    // Where the failure was raised; set with `error` only.
    std::optional<QString> stackTrace;
    // From the start of the operation to its result; zero when refused at once.
    std::chrono::microseconds elapsed{0};

    bool isOk() const { return status == ResultStatus::ok; }

    // "{status: ok, elapsed: 0:00:00.001200, message: null}"
    QString toString() const;

protected:
    // The text form without its closing brace, for records that add fields.
    QString fieldsText() const;
};

} // namespace panel
