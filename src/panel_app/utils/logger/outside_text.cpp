#include "panel_app/utils/logger/outside_text.h"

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

} // namespace

QString capped(const QString& text)
{
    // A QString holds at most 3 UTF-8 bytes per UTF-16 unit.
    if (text.size() * 3 <= maxLoggedBytes)
        return text;
    qsizetype bytes = 0;
    qsizetype kept = -1; // UTF-16 units that fit, once the cap is reached
    qsizetype keptBytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype length = utf8Length(text[i], pair);
        if (kept < 0 && bytes + length > maxLoggedBytes) {
            kept = i;
            keptBytes = bytes;
        }
        bytes += length;
        if (pair)
            ++i;
    }
    if (kept < 0)
        return text;
    return text.left(kept) + QStringLiteral("… (%1 bytes left out)").arg(bytes - keptBytes);
}

} // namespace panel::OutsideText
