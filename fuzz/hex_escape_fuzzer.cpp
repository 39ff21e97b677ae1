// The text helpers that take what a user typed or a device sent: HEX
// command text to bytes and back, the command format conversion, the
// display escape of control characters, strip and the wrap points.
#include "panel_app/domain/value/command_format.h"
#include "panel_app/utils/extensions/int_extension.h"
#include "panel_app/utils/extensions/special_chars_table.h"
#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/helper/convert_command_format.h"

#include "fuzz_input.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace panel;

void check(bool condition)
{
    fuzz::check(condition, "a broken property of the HEX and escape forms");
}

// The text with every unpaired surrogate replaced, as UTF-8 can carry it.
QString sound(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else {
            out += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return out;
}

QString hexOf(const QByteArray& bytes)
{
    QStringList pairs;
    for (const char byte : bytes)
        pairs << IntExtension::toByteString(static_cast<unsigned char>(byte));
    return pairs.join(QLatin1Char(' '));
}

// The inverse of the escape: every backslash starts one of the table's texts.
QString unescape(const QString& text)
{
    static const char16_t shown[] = {0, 7, 8, 9, 10, 12, 13, 27, 92};
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\')) {
            out += text[i];
            continue;
        }
        bool found = false;
        for (const char16_t code : shown) {
            const QString* display = SpecialCharsTable::slash().find(code);
            if (display && text.mid(i, display->size()) == *display) {
                out += QChar(code);
                i += display->size() - 1;
                found = true;
                break;
            }
        }
        check(found);
    }
    return out;
}

void checkText(const QString& text)
{
    // HEX text: what reads as bytes reads the same once written out again.
    if (const std::optional<QByteArray> bytes = StringExtension::toBytes(text)) {
        check(bytes->size() <= text.size());
        check(StringExtension::toBytes(hexOf(*bytes)) == *bytes);
    }

    // Any text survives the trip through its HEX form, unpaired surrogates
    // becoming U+FFFD.
    const QString hex = convertCommandFormat(CommandFormat::hex, text);
    check(StringExtension::toBytes(hex) == sound(text).toUtf8());
    check(convertCommandFormat(CommandFormat::ascii, hex) == sound(text));
    convertCommandFormat(CommandFormat::ascii, text);

    const QString escaped = StringExtension::escape(text);
    for (const QChar c : escaped)
        check(c == QLatin1Char('\\') || !SpecialCharsTable::slash().find(c.unicode()));
    check(unescape(escaped) == text);

    const QString stripped = StringExtension::strip(text);
    check(text.contains(stripped));
    if (!stripped.isEmpty()) {
        for (const QChar end : {stripped.front(), stripped.back()})
            check(end.unicode() != 0 && !StringExtension::isWhiteSpace(end.unicode()));
    }

    if (!text.contains(QChar(0x200B)))
        check(StringExtension::fixAutoLines(text).remove(QChar(0x200B)) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes as UTF-16 code units (any QString, lone surrogates too), and as UTF-8.
    const QString units = fuzz::utf16Units(data, size);
    checkText(units);
    checkText(fuzz::utf8Text(data, size));
    return 0;
}
