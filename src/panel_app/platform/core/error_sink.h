#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace panel {

// The one place that unexpected errors are handed to: uncaught exceptions,
// exceptions of detached tasks, qFatal. The application state installs its
// reportError here; until then errors go to the console.
using ErrorHandler = std::function<void(const QString& error, const QString& stackTrace)>;

void setErrorHandler(ErrorHandler handler);
void reportUncaughtError(const QString& error, const QString& stackTrace);

// Reports the exception currently being handled (call inside a catch block).
void reportCurrentException();

// The text of an exception pointer: what() for std::exception, a fixed text otherwise.
QString describeException(const std::exception_ptr& error);

// The calling thread's stack, one frame per line.
QString currentStackTrace();

} // namespace panel
