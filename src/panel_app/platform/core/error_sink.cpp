/*
 * Passes errors to one replaceable process-wide handler, which starts as the console writer. A
 * caught exception is first turned into text, then joined with the stack of the thread reporting
 * it.
 */
#include "panel_app/platform/core/error_sink.h"

#include "panel_app/platform/core/console.h"

#include <QStringList>

#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace panel {
namespace {

void writeToConsole(const QString& error, const QString& stackTrace)
{
    Console::writeLine(QStringLiteral("Uncaught Error! ") + error + QLatin1Char('\n') + stackTrace);
}

ErrorHandler& handler()
{
    static ErrorHandler current = writeToConsole;
    return current;
}

} // namespace

void setErrorHandler(ErrorHandler newHandler)
{
    // An empty handler puts the console writer back, so the handler called on an error is never
    // empty.
    handler() = newHandler ? std::move(newHandler) : ErrorHandler(writeToConsole);
}

void reportUncaughtError(const QString& error, const QString& stackTrace)
{
    handler()(error, stackTrace);
}

void reportCurrentException()
{
    // The stack is taken in the catch block, after unwinding, so it shows where the exception was
    // caught, not where it was thrown.
    reportUncaughtError(describeException(std::current_exception()), currentStackTrace());
}

QString describeException(const std::exception_ptr& error)
{
    if (!error)
        return QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown non-standard exception");
    }
}

QString currentStackTrace()
{
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    // The names come in a single malloc block, so one free releases them all. If that allocation
    // fails, each frame is printed as "?".
    std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
    QStringList lines;
    // Frame 0 is this function itself.
    for (int i = 1; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i - 1).arg(symbols ? QString::fromLocal8Bit(symbols.get()[i]) : QStringLiteral("?"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace panel
