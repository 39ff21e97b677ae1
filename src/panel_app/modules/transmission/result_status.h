#pragma once

#include <QString>

namespace panel {

// Outcome of a connect or a send.
enum class ResultStatus { ok, timeout, error };

// "ok", "timeout", "error": the form the results print.
QString resultStatusName(ResultStatus status);
// "_ResultStatus.ok": the value's own text form.
QString resultStatusText(ResultStatus status);

} // namespace panel
