#pragma once

#include <QColor>
#include <QWidget>

namespace panel {

// One line of text that fades out at its end when it does not fit, instead
// of being cut with an ellipsis.
class FadingLabel : public QWidget {
    Q_OBJECT
public:
    explicit FadingLabel(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    void setPixelSize(int pixelSize);
    // Space kept free at the left and right ends.
    void setSideMargin(int margin);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    QString m_text;
    QColor m_color = Qt::white;
    int m_pixelSize = 14;
    int m_margin = 0;
};

} // namespace panel
