#pragma once

#include "panel_app/platform/ui/guide_step.h"

#include <QPointer>
#include <QWidget>

namespace panel::detail {

// The tour's last card: a light veil over the whole window with, at its
// centre, a dark box that sums up the tour and holds the one Finish button,
// which closes the tour. No counter, Back, Close or Next.
class TourFinalCard : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize boxSize{300, 200};

    TourFinalCard(const StepGeometry& geometry, const CardDecoration& decoration, QWidget* parent = nullptr);

    QWidget* box() const { return m_box; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<GuideController> m_controller;
    QWidget* m_box = nullptr;
    qreal m_radius = 5;
};

} // namespace panel::detail
