#pragma once

#include <QString>

#include <optional>

namespace panel {

// The process console, written directly: never through the program's own
// print, which the log captures, so console text can't loop back into the log.
// Each write gives none once written, else the system's reason (a pipe whose
// reader has ended, a closed terminal).
namespace Console {
std::optional<QString> writeLine(const QString& text);
std::optional<QString> writeRaw(const QByteArray& bytes);
} // namespace Console

} // namespace panel
