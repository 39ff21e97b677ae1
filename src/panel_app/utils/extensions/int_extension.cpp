/*
 * Writes a byte as two hex digits by table lookup, dropping bits above the low eight.
 */
#include "panel_app/utils/extensions/int_extension.h"

namespace panel::IntExtension {

QString toByteString(int byte)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const int value = byte & 0xFF;
    const char text[] = {digits[value >> 4], digits[value & 0xF]};
    return QString::fromLatin1(text, 2);
}

} // namespace panel::IntExtension
