#pragma once

#include "panel_app/domain/svg_touch_icon.h"

#include <QList>

#include <optional>
#include <span>

namespace panel {

// The built-in icons: the tab icons that the page editor offers and the
// button icons of the button editors. Empty until the program's assets are
// loaded (PresetAssets). Every call hands out copies: colouring an icon taken
// from here never colours the preset.
class IconPreset {
public:
    // A row of the icon tables: the icon's display name and its asset file's
    // part of the name ("usb-c-port" for "assets/svg/btn-usb-c-port.svg").
    struct Entry {
        const char* label;
        const char* file;
    };

    // In their fixed order: code that builds pages takes tab icons by position.
    static std::span<const Entry> tabIconTable();
    static std::span<const Entry> buttonIconTable();
    static QString tabIconAsset(const Entry& entry);
    static QString buttonIconAsset(const Entry& entry);

    QList<SvgTouchIcon> tabIcons() const { return m_tabIcons; }
    QList<SvgTouchIcon> buttonIcons() const { return m_buttonIcons; }
    // The button icon of that name ("In", "Out"), or none.
    std::optional<SvgTouchIcon> buttonIcon(const QString& name) const;
    bool isLoaded() const { return m_loaded; }

    // Fills both lists, once: a second call throws std::logic_error.
    void setIcons(QList<SvgTouchIcon> tabIcons, QList<SvgTouchIcon> buttonIcons);

private:
    QList<SvgTouchIcon> m_tabIcons;
    QList<SvgTouchIcon> m_buttonIcons;
    bool m_loaded = false;
};

namespace TouchPresets {
// The program's one icon preset.
IconPreset& icons();
} // namespace TouchPresets

} // namespace panel
