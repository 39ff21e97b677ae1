#pragma once

#include <QString>

namespace panel {

// The process console, written directly: never through the program's own
// print, which the log captures, so console text can't loop back into the log.
namespace Console {
void writeLine(const QString& text);
void writeRaw(const QByteArray& bytes);
} // namespace Console

} // namespace panel
