#include "panel_app/utils/logger/outside_text.h"

#include <algorithm>

namespace panel::OutsideText {

namespace {

qsizetype utf8Length(QChar unit, bool pairedSurrogate)
{
    const char16_t code = unit.unicode();
    if (pairedSurrogate)
        return 4; // the pair, counted at its first half
    if (code < 0x80)
        return 1;
    if (code < 0x800)
        return 2;
    return 3;
}

bool isPairAt(const QString& text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

// The UTF-8 length of text[from...]: a unit is 1, 2 or 3 bytes and a
// surrogate pair 4 (two units of 3, less 2). What a capped line leaves out
// may be tens of kilobytes, counted for every such line: the units go in
// blocks of a fixed size with no branch, which the compiler vectorises at
// the build's optimisation (a loop of unknown length it leaves scalar),
// each block reading one unit past itself for a pair's second half.
qsizetype utf8LengthFrom(const QString& text, qsizetype from)
{
    constexpr qsizetype block = 32;
    const char16_t* const units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    qsizetype bytes = 0;
    qsizetype pairs = 0;
    qsizetype i = from;
    for (; i + block < size; i += block) {
        unsigned blockBytes = 0;
        unsigned blockPairs = 0;
        for (qsizetype k = 0; k < block; ++k) {
            const unsigned code = units[i + k];
            const unsigned next = units[i + k + 1];
            blockBytes += 1u + unsigned(code >= 0x80) + unsigned(code >= 0x800);
            blockPairs += unsigned((code & 0xFC00) == 0xD800) & unsigned((next & 0xFC00) == 0xDC00);
        }
        bytes += blockBytes;
        pairs += blockPairs;
    }
    for (; i < size; ++i) {
        const char16_t code = units[i];
        bytes += 1 + qsizetype(code >= 0x80) + qsizetype(code >= 0x800);
        pairs += qsizetype((code & 0xFC00) == 0xD800 && i + 1 < size && (units[i + 1] & 0xFC00) == 0xDC00);
    }
    return bytes - 2 * pairs;
}

QString leftOut(qsizetype bytes)
{
    return QStringLiteral("… (%1 bytes left out)").arg(bytes);
}

// C0 controls, DEL, C1 controls (0x9B opens a terminal sequence too), the
// line and paragraph separators, the direction overrides and isolates.
bool needsEscape(char16_t code)
{
    return code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0) || code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069);
}

// The visible escape of `code` into `out` (room for 6 units); its length.
// Built by hand: a log line may carry thousands of them.
qsizetype escapeOf(char16_t code, char16_t* out)
{
    constexpr char16_t hex[] = u"0123456789abcdef";
    out[0] = u'\\';
    switch (code) {
    case u'\n':
        out[1] = u'n';
        return 2;
    case u'\r':
        out[1] = u'r';
        return 2;
    case u'\t':
        out[1] = u't';
        return 2;
    default:
        break;
    }
    if (code < 0x80) {
        out[1] = u'x';
        out[2] = hex[code >> 4];
        out[3] = hex[code & 0xF];
        return 4;
    }
    out[1] = u'u';
    for (int i = 0; i < 4; ++i)
        out[2 + i] = hex[(code >> (12 - 4 * i)) & 0xF];
    return 6;
}

QString cappedAt(const QString& text, qsizetype maxBytes)
{
    // A QString holds at most 3 UTF-8 bytes per UTF-16 unit.
    if (text.size() * 3 <= maxBytes)
        return text;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = isPairAt(text, i);
        const qsizetype length = utf8Length(text[i], pair);
        if (bytes + length > maxBytes)
            return text.left(i) + leftOut(utf8LengthFrom(text, i));
        bytes += length;
        if (pair)
            ++i;
    }
    return text;
}

} // namespace

QString capped(const QString& text)
{
    return cappedAt(text, maxLoggedBytes);
}

QString escaped(const QString& text, qsizetype maxBytes)
{
    const auto clean = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return needsEscape(c.unicode()); });
    if (clean)
        return cappedAt(text, maxBytes);
    QString shown;
    shown.reserve(std::min<qsizetype>(text.size() + 16, maxBytes));
    qsizetype bytes = 0;
    char16_t escape[6];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        const bool pair = isPairAt(text, i);
        const qsizetype escapeLength = needsEscape(code) ? escapeOf(code, escape) : 0;
        const qsizetype length = escapeLength > 0 ? escapeLength : utf8Length(text[i], pair);
        if (bytes + length > maxBytes)
            return shown + leftOut(utf8LengthFrom(text, i));
        bytes += length;
        if (escapeLength > 0) {
            shown.append(reinterpret_cast<const QChar*>(escape), escapeLength);
            continue;
        }
        shown += text[i];
        if (pair)
            shown += text[++i];
    }
    return shown;
}

} // namespace panel::OutsideText
