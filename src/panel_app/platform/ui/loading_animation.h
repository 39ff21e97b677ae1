#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace panel {

// A turning arc that says "wait", `size` square. It turns only while it is
// shown (and animations are on): a hidden or idle screen costs nothing.
class LoadingAnimation : public QWidget {
    Q_OBJECT
public:
    explicit LoadingAnimation(int size, QColor color = Qt::white, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_size;
    QColor m_color;
    qreal m_angle = 0;
    QVariantAnimation* m_turn = nullptr;
};

} // namespace panel
