#pragma once

#include <QString>

namespace panel {

// The program's print: a debug line of the log once the logger exists, the
// console before that. Safe from any thread: other threads' text is handed
// to the UI thread, where the log and its subscribers live.
void print(const QString& text);

// Routes Qt's messages and std::cout through print(); qFatal goes to the
// error handler instead.
namespace PrintSink {
void install();
void uninstall();
} // namespace PrintSink

} // namespace panel
