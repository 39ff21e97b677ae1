/*
 * Compares texts from outside with typed ones after stripping the ends of both. matches() compares
 * whole texts only, while answers() and hasForm() share a helper that tries the whole reply first
 * and then its lines. hasForm() falls back to answers() when the expected text has no placeholder.
 */
#include "panel_app/views/home/runtime/received_text.h"

#include "panel_app/utils/extensions/string_extension.h"

namespace panel {

namespace {

// Calls `each` with the stripped whole of the reply and, when it holds
// several lines, with each of them stripped, until one is true.
template<typename Test>
bool anyPart(const QString& reply, const Test& each)
{
    const QString whole = StringExtension::strip(reply);
    if (each(whole))
        return true;
    // A single line is the whole text, which has just been tested.
    if (!whole.contains(QLatin1Char('\n')))
        return false;
    for (const QStringView line : QStringView(whole).split(QLatin1Char('\n'))) {
        // Stripped again for each line, since splitting at LF leaves the CR of a CR LF at the
        // line's end.
        if (each(StringExtension::strip(line.toString())))
            return true;
    }
    return false;
}

} // namespace

bool ReceivedText::matches(const QString& received, const QString& typed)
{
    return StringExtension::strip(received) == StringExtension::strip(typed);
}

bool ReceivedText::answers(const QString& reply, const QString& expected)
{
    const QString wanted = StringExtension::strip(expected);
    return anyPart(reply, [&wanted](const QString& part) { return part == wanted; });
}

bool ReceivedText::hasForm(const QString& reply, const QString& expected, QStringView placeholder)
{
    const QString form = StringExtension::strip(expected);
    const qsizetype first = form.indexOf(placeholder);
    if (first < 0)
        return answers(reply, form);
    const QStringView before = QStringView(form).left(first);
    // From the last placeholder on: if there are several, everything from the first to the last
    // counts as one gap.
    const QStringView after = QStringView(form).mid(form.lastIndexOf(placeholder) + placeholder.size());
    // The size check keeps the two ends from overlapping: for the form "A?A" with the placeholder
    // "?", the reply "A" starts and ends rightly, but its 1 character is less than the 2 needed.
    return anyPart(reply,
        [&](const QString& part) { return part.size() >= before.size() + after.size() && part.startsWith(before) && part.endsWith(after); });
}

} // namespace panel
