/*
 * Keeps the preset colours in one table that is read by the functions below; white goes through
 * find like any other lookup by name.
 */
#include "panel_app/domain/color_preset.h"

#include "panel_app/domain/preset_lookup.h"

namespace panel {

namespace {

const QList<TouchColor>& table()
{
    // Built at the first call and kept from then on. The last value of an entry is the side-light
    // code, which doesn't follow the position: Yellow stands second and has code 6.
    static const QList<TouchColor> colors{
        {QStringLiteral("Red"), 0xFFE13B00, 1},
        {QStringLiteral("Yellow"), 0xFFF8E71C, 6},
        {QStringLiteral("Green"), 0xFF8BC34A, 2},
        {QStringLiteral("Cyan"), 0xFF50F0F8, 4},
        {QStringLiteral("Blue"), 0xFF4A90E2, 3},
        {QStringLiteral("Purple"), 0xFFBD10E0, 5},
        {QStringLiteral("White"), 0xFFFFFFFF, 7},
        {QStringLiteral("Grey"), 0xFF9E9E9E, std::nullopt},
        {QStringLiteral("Brown"), 0xFF8D6E63, std::nullopt},
        {QStringLiteral("Orange"), 0xFFFF9800, std::nullopt},
        {QStringLiteral("Pink"), 0xFFF06292, std::nullopt},
        {QStringLiteral("Teal"), 0xFF00BFA5, std::nullopt},
    };
    return colors;
}

} // namespace

QList<TouchColor> ColorPreset::all()
{
    return table();
}

TouchColor ColorPreset::white()
{
    // Dereferenced without a check, so the table must keep an entry with exactly this name.
    return *find(QStringLiteral("White"));
}

std::optional<TouchColor> ColorPreset::find(const QString& name)
{
    return detail::presetNamed(table(), name, [](const TouchColor& entry) { return entry.name; });
}

} // namespace panel
