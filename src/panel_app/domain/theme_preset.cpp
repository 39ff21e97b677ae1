/*
 * Holds the preset themes in one table that is built on first use and then only read. The public
 * functions copy from it: the whole list, one theme by name, or the default one, which is itself
 * found by name.
 */
#include "panel_app/domain/theme_preset.h"

#include "panel_app/domain/preset_lookup.h"

namespace panel {

namespace {

// Primary, then shades 50 to 900, as opaque RGB.
TouchTheme theme(const char* name, QRgb primary, std::array<QRgb, 10> shades)
{
    // The table gives 24-bit colours; the OR sets the alpha byte, so 0x57B994 becomes 0xFF57B994.
    ColorSwatch swatch{.primary = 0xFF000000 | primary};
    // Position 0 is shade 50, 1 is shade 100 and 9 is shade 900. In the table each primary equals
    // its shade 500, at position 5.
    for (std::size_t i = 0; i < shades.size(); ++i)
        swatch.shades[i] = 0xFF000000 | shades[i];
    return TouchTheme{.name = QString::fromLatin1(name), .color = swatch};
}

const QList<TouchTheme>& table()
{
    static const QList<TouchTheme> themes{
        theme("Red", 0xE91E63, {0xFCE4EC, 0xF8BBD0, 0xF48FB1, 0xF06292, 0xEC407A, 0xE91E63, 0xD81B60, 0xC2185B, 0xAD1457, 0x880E4F}),
        theme("Blue", 0x2196F3, {0xE3F2FD, 0xBBDEFB, 0x90CAF9, 0x64B5F6, 0x42A5F5, 0x2196F3, 0x1E88E5, 0x1976D2, 0x1565C0, 0x0D47A1}),
        theme("Green", 0x57B994, {0xDAEDE5, 0xCDE8DD, 0xBAE0D1, 0x99D4BD, 0x78C6A8, 0x57B994, 0x4CA886, 0x459E7C, 0x348264, 0x22664C}),
        theme("Teal", 0x2EB9C2, {0xE0F7F6, 0xB4EAEA, 0x85DCDD, 0x59CED1, 0x3EC3C9, 0x2EB9C2, 0x2CA9B0, 0x299498, 0x267F81, 0x205C59}),
        theme("Purple", 0x9E318D, {0xF3E5F0, 0xE2BEDC, 0xD094C5, 0xBC6AAE, 0xAD4C9D, 0x9E318D, 0x912D88, 0x81267F, 0x722177, 0x571A67}),
        theme("Brown", 0x805B38, {0xFAEAD8, 0xE3CCB8, 0xC8AC95, 0xAB8C70, 0x957354, 0x805B38, 0x745132, 0x654429, 0x573721, 0x482A17}),
        theme("Tan", 0xE08057, {0xF4EDEB, 0xF1D4CA, 0xEBBAA8, 0xE5A287, 0xE28F6D, 0xE08057, 0xD67A52, 0xC7734E, 0xB86C4C, 0x9A624A}),
        theme("White", 0xC2C2C2, {0xFFFFFF, 0xFAFAFA, 0xF5F5F5, 0xF0F0F0, 0xDEDEDE, 0xC2C2C2, 0x979797, 0x818181, 0x606060, 0x3C3C3C}),
    };
    return themes;
}

} // namespace

QList<TouchTheme> ThemePreset::all()
{
    return table();
}

TouchTheme ThemePreset::green()
{
    // Dereferenced unchecked: the table must keep an entry named "Green", or this reads an empty
    // optional.
    return *find(QStringLiteral("Green"));
}

std::optional<TouchTheme> ThemePreset::find(const QString& name)
{
    return detail::presetNamed(table(), name, [](const TouchTheme& entry) { return entry.name; });
}

} // namespace panel
