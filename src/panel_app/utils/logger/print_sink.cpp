/*
 * Turns printed text, Qt messages and std::cout output into debug lines of the log. The message
 * handler and the stream buffer both end in print(), which moves to the UI thread by a queued call
 * and there picks the logger or, without one, the console. Installing and uninstalling share one
 * static object holding the buffer and what it replaced.
 */
#include "panel_app/utils/logger/print_sink.h"

#include "panel_app/platform/core/console.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/utils/logger/log_factory.h"

#include <QCoreApplication>
#include <QThread>

#include <iostream>
#include <mutex>
#include <streambuf>

namespace panel {

namespace {

bool onRunningAppsUiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        reportUncaughtError(message, currentStackTrace());
        // Qt aborts once this returns: the log is written out first.
        LogFactory::flush();
        return;
    }
    print(message);
}

// Collects std::cout text and prints it a line at a time.
class LineBuffer final : public std::streambuf {
protected:
    // No put area is set, so characters arrive here one by one. The newline ends the line and is
    // not stored: "ab\n" prints "ab".
    int_type overflow(int_type ch) override
    {
        if (traits_type::eq_int_type(ch, traits_type::eof()))
            return traits_type::not_eof(ch);
        std::lock_guard lock(m_mutex);
        if (ch == '\n')
            flushLine();
        else
            m_line.push_back(static_cast<char>(ch));
        return ch;
    }
    int sync() override
    {
        std::lock_guard lock(m_mutex);
        // A flush in mid-line prints what is there: "ab", a flush, then "c\n" give two lines.
        if (!m_line.empty())
            flushLine();
        return 0;
    }

private:
    // The caller holds m_mutex.
    void flushLine()
    {
        print(QString::fromStdString(m_line));
        m_line.clear();
    }
    std::mutex m_mutex;
    std::string m_line;
};

struct Installed {
    LineBuffer buffer;
    std::streambuf* previousCout = nullptr;
    QtMessageHandler previousHandler = nullptr;
    bool active = false;
};

Installed& installed()
{
    static Installed s;
    return s;
}

} // namespace

void print(const QString& text)
{
    if (!onRunningAppsUiThread()) {
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [text] { print(text); }, Qt::QueuedConnection);
        else
            Console::writeLine(text);
        return;
    }
    if (Logger* logger = LogFactory::logger())
        logger->debug(text);
    else
        Console::writeLine(text);
}

void PrintSink::install()
{
    Installed& s = installed();
    if (s.active)
        return;
    s.previousHandler = qInstallMessageHandler(messageHandler);
    s.previousCout = std::cout.rdbuf(&s.buffer);
    s.active = true;
}

void PrintSink::uninstall()
{
    Installed& s = installed();
    if (!s.active)
        return;
    // Flushed while the buffer is still in place, so that an unfinished line goes through print()
    // before the old buffer returns.
    std::cout.flush();
    std::cout.rdbuf(s.previousCout);
    qInstallMessageHandler(s.previousHandler);
    s.active = false;
}

} // namespace panel
