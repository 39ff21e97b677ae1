#include "panel_app/views/guide/title_bar_strips.h"

#include "panel_app/platform/ui/drag_area.h"
#include "panel_app/platform/ui/guide_controller.h"

#include <QRegion>

namespace panel {

TitleBarStrips::TitleBarStrips(GuideController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(&controller)
    , m_left(new DragArea(this))
    , m_right(new DragArea(this))
{
    setObjectName(QStringLiteral("guide-title-bar-strips"));
    m_left->setObjectName(QStringLiteral("guide-strip-left"));
    m_right->setObjectName(QStringLiteral("guide-strip-right"));
    for (DragArea* strip : {m_left, m_right}) {
        // A drag area tells a click from a drag and from a double click (whose
        // first click is the one advance).
        connect(strip, &DragArea::clicked, this, [this] {
            if (m_controller)
                m_controller->later(&GuideController::next);
        });
    }
}

void TitleBarStrips::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect left(0, 0, std::min(leftWidth, width()), stripHeight);
    const QRect right(rightFrom, 0, std::max(0, width() - rightFrom), stripHeight);
    m_left->setGeometry(left);
    m_right->setGeometry(right);
    // Only the strips take input; elsewhere the overlay under this layer does.
    setMask(QRegion(left).united(QRegion(right)));
}

} // namespace panel
