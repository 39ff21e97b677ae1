#include "panel_app/utils/logger/log_printer.h"

#include "panel_app/utils/extensions/date_time_extension.h"
#include "panel_app/utils/logger/outside_text.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace panel {

namespace {

// "HH:MM:SS" of the line's second in local time. A log writes many lines in
// the same second and the time zone conversion costs more than the rest of
// a line, so the last second's text is kept (per thread: any thread logs).
const QString& wholeSecondText(qint64 seconds)
{
    // One thread-local object: each is looked up on every line.
    struct Last {
        qint64 second = std::numeric_limits<qint64>::min();
        QString text;
    };
    thread_local Last last;
    if (seconds != last.second) {
        last.text = DateTimeExtension::toTimeString(std::chrono::system_clock::time_point(std::chrono::seconds(seconds)), {.decimalPlaces = 0});
        last.second = seconds;
    }
    return last.text;
}

} // namespace

LogEvent shownEvent(const LogEvent& event)
{
    qsizetype closingBreaks = 0;
    while (closingBreaks < event.message.size() && event.message[event.message.size() - 1 - closingBreaks] == u'\n')
        ++closingBreaks;
    LogEvent shown = event;
    if (closingBreaks == 0)
        shown.message = OutsideText::escaped(event.message, OutsideText::maxMessageBytes);
    else
        shown.message = OutsideText::escaped(event.message.chopped(closingBreaks), OutsideText::maxMessageBytes) + QString(closingBreaks, u'\n');
    if (event.error)
        shown.error = OutsideText::escaped(*event.error, OutsideText::maxMessageBytes);
    return shown;
}

QString printLogEvent(const LogEvent& event, std::chrono::system_clock::time_point at)
{
    return printShownEvent(shownEvent(event), at);
}

QString printShownEvent(const LogEvent& event, std::chrono::system_clock::time_point at)
{
    const QString label = coloredLevelLabel(event.level);
    const auto [seconds, micros] = DateTimeExtension::split(at);
    const QString& wholeSecond = wholeSecondText(seconds);
    constexpr std::string_view errorHead = "\nERROR: ";
    constexpr qsizetype fractionSize = 7; // ".uuuuuu"
    qsizetype size = label.size() + 2 + wholeSecond.size() + fractionSize + 2 + event.message.size();
    if (event.error) {
        size += qsizetype(errorHead.size()) + event.error->size();
        if (event.stackTrace)
            size += 1 + event.stackTrace->size();
    }
    // Every line is printed here, on the caller's thread: its text is
    // allocated once and filled in place.
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto put = [&out](QStringView part) {
        std::copy(part.utf16(), part.utf16() + part.size(), out);
        out += part.size();
    };
    const auto putAscii = [&out](std::string_view part) {
        for (const char c : part)
            *out++ = char16_t(c);
    };
    put(label);
    putAscii(" [");
    put(wholeSecond);
    *out++ = u'.';
    for (int i = fractionSize - 1, rest = micros; i > 0; --i, rest /= 10)
        out[i - 1] = char16_t(u'0' + rest % 10);
    out += fractionSize - 1;
    putAscii("] ");
    put(event.message);
    if (event.error) {
        putAscii(errorHead);
        put(*event.error);
        if (event.stackTrace) {
            *out++ = u'\n';
            put(*event.stackTrace);
        }
    }
    return text;
}

} // namespace panel
