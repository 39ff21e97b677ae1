#pragma once

#include "panel_app/domain/image_limits.h"

#include <QByteArray>
#include <QColor>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

namespace panel {

// One icon drawn in a box of its own size: fitted (aspect kept) and centred,
// and, with a colour, tinted in that colour wherever it is opaque. The
// source is one of the program's glyphs, SVG text or raster image bytes;
// the rendering is shared through the icon cache.
class IconView : public QWidget {
    Q_OBJECT
public:
    enum class Source { glyph, svg, image };

    // `bytes`: the glyph's name (UTF-8), the SVG text or the image bytes.
    // A width or height of none is the source's own.
    IconView(Source source, QByteArray bytes, std::optional<double> width, std::optional<double> height, std::optional<QColor> color,
        QWidget* parent = nullptr);

    Source source() const { return m_source; }
    // The glyph's name ("" for other sources).
    QString glyphName() const;
    QSizeF boxSize() const { return m_box; }

    std::optional<QColor> color() const { return m_color; }
    void setColor(std::optional<QColor> color);

    // An image source announcing more pixels is not drawn: an icon's bound
    // unless told (a logo is a picture, with a larger one).
    void setMaxPixels(qint64 maxPixels);

    // The icon as painted now (null when the source can't be read).
    QPixmap pixmap() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Source m_source;
    QByteArray m_data;
    QSizeF m_box;
    std::optional<QColor> m_color;
    qint64 m_maxPixels = ImageLimits::maxIconPixels;
};

} // namespace panel
