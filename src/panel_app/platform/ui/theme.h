#pragma once

#include <QColor>
#include <QObject>
#include <QString>

namespace panel {

// The application theme as the widgets see it. Widgets read it when they
// paint (so a theme change shows at their next repaint); the application
// core writes it when the open configuration's theme changes.
class Theme : public QObject {
    Q_OBJECT
public:
    // The primary colour of the default theme ("Green").
    static constexpr QRgb defaultPrimary = 0xFF57B994;
    // Controls that lead nowhere (white at 38 %), whatever the primary colour.
    static constexpr QRgb disabled = 0x61FFFFFF;
    // The red of error texts and of a required field's star: a light red
    // that reads at 4.7 : 1 on the dialogs' grey (#424242), where the
    // saturated reds of the look (#F44336, #FF3B30) read at under 3 : 1.
    static constexpr QRgb errorText = 0xFFFF958C;
    // `errorText` as a style sheet's colour.
    static QString errorTextCss() { return QColor::fromRgba(errorText).name(); }

    static Theme& current();

    QColor primaryColor() const { return m_primary; }
    QColor disabledColor() const { return QColor::fromRgba(disabled); }

    // Tells `changed` when the colour differs from the current one.
    void setPrimaryColor(const QColor& color);

    // Repaints `widget` at every change, for as long as it lives.
    void repaintOnChange(QWidget* widget);

Q_SIGNALS:
    void changed();

private:
    Theme() = default;
    QColor m_primary = QColor::fromRgba(defaultPrimary);
};

} // namespace panel
