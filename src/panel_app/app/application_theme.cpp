/*
 * Turns a ThemeData into the application-wide font and palette. apply registers substitute
 * families for the theme's font, sets that family on the application font, then installs a palette
 * built from the theme's page and primary colours plus fixed greys.
 */
#include "panel_app/app/application_theme.h"

#include "panel_app/domain/theme_data.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace panel {

namespace {

// Liberation Sans sets the program's texts within a percent of Segoe UI's
// widths, so fixed-size cards wrap as they were written; the emoji font
// draws the tour's last card.
const QStringList segoeStandIns{QStringLiteral("Liberation Sans"), QStringLiteral("Noto Color Emoji")};

QPalette darkPalette(const ThemeData& theme)
{
    const QColor ground = QColor::fromRgba(theme.scaffoldBackgroundColor);
    const QColor text(0xF2, 0xF2, 0xF2);
    const QColor dimText(0x9E, 0x9E, 0x9E);
    const QColor surface(0x42, 0x42, 0x42);
    QPalette palette;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::ToolTipBase})
        palette.setColor(role, ground);
    palette.setColor(QPalette::AlternateBase, surface);
    palette.setColor(QPalette::Button, surface);
    // Without a colour group, setColor writes the role for the active, inactive and disabled
    // groups alike.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText, QPalette::BrightText})
        palette.setColor(role, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x7A, 0x7B, 0x7B));
    palette.setColor(QPalette::Highlight, QColor::fromRgba(theme.primaryColor));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Light, QColor(0x5A, 0x5A, 0x5A));
    palette.setColor(QPalette::Midlight, QColor(0x4A, 0x4A, 0x4A));
    palette.setColor(QPalette::Mid, QColor(0x2C, 0x2C, 0x2C));
    palette.setColor(QPalette::Dark, QColor(0x21, 0x21, 0x21));
    palette.setColor(QPalette::Shadow, Qt::black);
    // Has to follow the loop that sets the light text: that one covers the disabled group too and
    // would overwrite this dimmer grey.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, dimText);
    return palette;
}

} // namespace

void ApplicationTheme::apply(const ThemeData& theme)
{
    QFont::insertSubstitutions(theme.fontFamily, segoeStandIns);
    // Starts from the current application font, so its size and weight stay and the family alone
    // changes.
    QFont font = QApplication::font();
    font.setFamilies({theme.fontFamily});
    QApplication::setFont(font);
    // Widgets that set no palette of their own take their colours from this one.
    QApplication::setPalette(darkPalette(theme));
}

} // namespace panel
