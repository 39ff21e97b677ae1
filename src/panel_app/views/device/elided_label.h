#pragma once

#include <QColor>
#include <QWidget>

namespace panel::detail {

// A one-line text cell that ends in an ellipsis when it is too long, centred
// unless told otherwise.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    ElidedLabel(const QString& text, QColor color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    void setBold(bool bold);
    // The text as painted now.
    QString shownText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

} // namespace panel::detail
