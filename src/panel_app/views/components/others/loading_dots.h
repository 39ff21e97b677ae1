#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace panel {

// The busy mark that stands in for a button while it works: three dots in a
// `side` px square, swelling one after the other. Still when animations are
// off.
class LoadingDots : public QWidget {
    Q_OBJECT
public:
    LoadingDots(QColor color, int side, QWidget* parent = nullptr);

    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    QVariantAnimation* m_animation = nullptr;
    qreal m_phase = 0;
};

} // namespace panel
