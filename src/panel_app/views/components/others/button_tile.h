#pragma once

#include "panel_app/platform/ui/button_base.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace panel {

// What a tile looks like. The colours are asked for at every paint, so a
// tile follows the pointer (and the theme) without being built again.
struct TileLook {
    QString glyph;
    // The glyph's box; a missing side follows from the glyph's own shape.
    std::optional<double> iconWidth;
    std::optional<double> iconHeight;
    int gap = 0; // between icon and label
    int labelPixelSize = 15;
    qreal lineHeight = 1.6; // the label's line box, in multiples of its size
    int padding = 18;
    // Colour of the icon and of the label, by (enabled, hovered).
    std::function<QColor(bool enabled, bool hovered)> iconColor;
    std::function<QColor(bool enabled, bool hovered)> labelColor;
};

// A button showing an icon above a label, each in its own colour: the add
// tile of the toolbar and the tiles of button and layout kinds. The label is
// cut with an ellipsis when the tile is too narrow for it.
class ButtonTile : public ButtonBase {
    Q_OBJECT
public:
    ButtonTile(const QString& label, TileLook look, QWidget* parent = nullptr);

    QColor iconColor() const;
    QColor labelColor() const;
    QSizeF iconBox() const { return m_iconBox; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;
    int labelBoxHeight() const;

    TileLook m_tile;
    QSizeF m_iconBox;
};

} // namespace panel
