#pragma once

#include <QProxyStyle>

class QPainter;
class QRectF;

namespace panel {

// The program's check box: unchecked a square outlined in white at 70 %,
// checked filled in the theme's primary colour with a white tick; it stands
// out from the dark grounds as a control must (3 : 1). A QCheckBox takes it
// with setStyle(CheckBoxStyle::shared()).
class CheckBoxStyle : public QProxyStyle {
public:
    static constexpr int boxSize = 18;

    // One style for every check box, living as long as the application.
    static QStyle* shared();

    // Draws the box in `box` as checked or not; for views that draw their own.
    static void paintBox(QPainter& painter, const QRectF& box, bool checked);

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    // The focus ring stands around the box, clear of its outline.
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;

private:
    CheckBoxStyle();
};

} // namespace panel
