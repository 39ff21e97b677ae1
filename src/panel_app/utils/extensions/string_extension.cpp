/*
 * Turns texts into bytes, display forms and wrappable labels, and trims them. Two separate ideas
 * of blank are at work: toBytes splits its tokens at the few characters of isHexSeparator, while
 * strip relies on the much wider isWhiteSpace. A form feed, for instance, is stripped at the ends
 * of a text but makes toBytes refuse it.
 */
#include "panel_app/utils/extensions/string_extension.h"

#include "panel_app/utils/extensions/special_chars_table.h"

#include <QTextBoundaryFinder>

namespace panel::StringExtension {

namespace {

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    // Negative marks a character that is no digit, since 0 is a valid digit value.
    return -1;
}

bool isHexSeparator(char16_t c)
{
    return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t' || c == u'\v';
}

} // namespace

bool isWhiteSpace(char16_t c)
{
    return (c >= 9 && c <= 13) || c == 32 || c == 133 || c == 160 || c == 5760 || (c >= 8192 && c <= 8202) || c == 8232 || c == 8233 || c == 8239
        || c == 8287 || c == 12288 || c == 65279;
}

std::optional<QByteArray> toBytes(const QString& text)
{
    QByteArray bytes;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (isHexSeparator(text[i].unicode())) {
            ++i;
            continue;
        }
        // One token runs from i to end; pairs are never formed across a separator, so "1 2" gives
        // 01 02 and not 12.
        qsizetype end = i;
        while (end < n && !isHexSeparator(text[end].unicode()))
            ++end;
        // An odd token reads as if a "0" stood before it: its first digit is a byte alone.
        qsizetype pos = i;
        // "ABC" gives 0A BC: after the single digit an even number of characters is left.
        if ((end - i) % 2 == 1) {
            const int low = hexValue(text[pos].unicode());
            if (low < 0)
                return std::nullopt;
            bytes.append(static_cast<char>(low));
            ++pos;
        }
        // The rest of the token has even length here, so pos + 1 stays inside it.
        for (; pos < end; pos += 2) {
            const int high = hexValue(text[pos].unicode());
            const int low = hexValue(text[pos + 1].unicode());
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes.append(static_cast<char>(high * 16 + low));
        }
        i = end;
    }
    return bytes;
}

QString escape(const QString& text)
{
    const SpecialCharsTable& table = SpecialCharsTable::slash();
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (const QString* shown = table.find(c.unicode()))
            result += *shown;
        else
            result += c;
    }
    return result;
}

QString strip(const QString& text)
{
    // NUL is not in the white-space set and is added for this trim only.
    const auto removable = [](char16_t c) { return c == 0 || isWhiteSpace(c); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && removable(text[begin].unicode()))
        ++begin;
    while (end > begin && removable(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin);
}

QString fixAutoLines(const QString& text)
{
    if (text.isEmpty())
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    QStringList clusters;
    qsizetype start = 0;
    // The finder starts at 0, so each boundary ends a cluster; -1 follows the last one. Cutting
    // only there keeps surrogate pairs and combining marks together.
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        clusters << text.mid(start, next - start);
        start = next;
    }
    return clusters.join(QChar(0x200B));
}

} // namespace panel::StringExtension
