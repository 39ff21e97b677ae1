/*
 * Holds the fixed tables of built-in icons, turns their rows into asset paths and keeps the loaded
 * icons. The tables are there from the start, while the icon lists stay empty until setIcons fills
 * them, once. Lookups by name search the loaded list, not the table, so they find nothing before
 * that.
 */
#include "panel_app/domain/icon_preset.h"

#include "panel_app/domain/preset_lookup.h"

#include <array>
#include <stdexcept>

namespace panel {

namespace {

// The count is part of the type: a row too many doesn't compile, but a missing row leaves a last
// entry with a null label and file. Change the count and the rows together.
constexpr std::array<IconPreset::Entry, 10> tabTable{{
    {"Control", "control"},
    {"Settings", "settings"},
    {"Overview", "overview"},
    {"Monitor", "monitor"},
    {"Shutter", "shutter"},
    {"PTZ-Camera", "ptz-camera"},
    {"Video", "video"},
    {"Speakerphone", "speakerphone"},
    {"Share", "share"},
    {"Input", "input"},
}};

// The file part can't be derived from the label: USB-C has usb-c-port.
constexpr std::array<IconPreset::Entry, 40> buttonTable{{
    {"All Display", "all-display"},
    {"Airplay", "airplay"},
    {"Miracast", "miracast"},
    {"Auto", "auto"},
    {"HDMI", "hdmi"},
    {"VGA", "vga"},
    {"USB-C", "usb-c-port"},
    {"Light Bulb", "light-bulb"},
    {"Switch On", "switch-on"},
    {"Switch Off", "switch-off"},
    {"In", "in"},
    {"Out", "out"},
    {"Relay", "relay"},
    {"Maximize", "maximize"},
    {"Full Screen", "full-screen"},
    {"Multiview", "multiview"},
    {"Mute", "mute"},
    {"Unmute", "unmute"},
    {"Volume Down", "volume-down"},
    {"Volume Up", "volume-up"},
    {"Power", "power"},
    {"Pause", "pause"},
    {"Up Arrow", "up-arrow"},
    {"Down Arrow", "down-arrow"},
    {"Left Arrow", "left-arrow"},
    {"Right Arrow", "right-arrow"},
    {"Call", "call"},
    {"Telephone Call", "telephone-call"},
    {"Plus", "plus"},
    {"Remove", "remove"},
    {"Zoom in", "zoom-in"},
    {"Zoom out", "zoom-out"},
    {"Wifi", "wifi"},
    {"No Wifi", "no-wifi"},
    {"Open Window", "open-window"},
    {"Close Window", "close-window"},
    {"Speak", "speak"},
    {"Motion Sensor", "motion-sensor"},
    {"Hand", "hand"},
    {"Face", "face"},
}};

} // namespace

std::span<const IconPreset::Entry> IconPreset::tabIconTable()
{
    return tabTable;
}

std::span<const IconPreset::Entry> IconPreset::buttonIconTable()
{
    return buttonTable;
}

QString IconPreset::tabIconAsset(const Entry& entry)
{
    // The row for PTZ-Camera gives assets/svg/nav-ptz-camera.svg. Both tables share the Entry
    // type, so a button row passed here compiles but gets the tab prefix.
    return QStringLiteral("assets/svg/nav-%1.svg").arg(QLatin1String(entry.file));
}

QString IconPreset::buttonIconAsset(const Entry& entry)
{
    return QStringLiteral("assets/svg/btn-%1.svg").arg(QLatin1String(entry.file));
}

std::optional<SvgTouchIcon> IconPreset::buttonIcon(const QString& name) const
{
    return detail::presetNamed(m_buttonIcons, name, [](const SvgTouchIcon& icon) { return icon.name(); });
}

void IconPreset::setIcons(QList<SvgTouchIcon> tabIcons, QList<SvgTouchIcon> buttonIcons)
{
    // Checked before the moves, so a refused call leaves the held icons as they were. The flag,
    // not the lists, records loading: two empty lists count as loaded too.
    if (m_loaded)
        throw std::logic_error("The icon presets are already loaded.");
    m_tabIcons = std::move(tabIcons);
    m_buttonIcons = std::move(buttonIcons);
    m_loaded = true;
}

IconPreset& TouchPresets::icons()
{
    static IconPreset preset;
    return preset;
}

} // namespace panel
