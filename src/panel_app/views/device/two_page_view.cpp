/*
 * Holds two widgets side by side and shows a sliding window onto them. One number, the offset,
 * decides both positions: moveTo animates it, and each step goes through setOffset to layOut.
 * Resizing runs the same layout.
 */
#include "panel_app/views/device/two_page_view.h"

#include "panel_app/platform/ui/animation.h"

#include <QPropertyAnimation>

namespace panel::detail {

TwoPageView::TwoPageView(QWidget* table, QWidget* parent)
    : QWidget(parent)
    , m_table(table)
{
    m_table->setParent(this);
    m_table->show();
}

void TwoPageView::setEditor(QWidget* editor)
{
    if (m_editor == editor)
        return;
    if (m_editor) {
        m_editor->hide();
        m_editor->deleteLater();
    }
    m_editor = editor;
    if (m_editor) {
        m_editor->setParent(this);
        m_editor->show();
    }
    layOut();
}

void TwoPageView::moveTo(int index)
{
    // Any index but 1 means the table. The index changes at once, while the offset follows over
    // the animation.
    m_index = index == 1 ? 1 : 0;
    if (QPropertyAnimation* animation = Animation::animate(this, "offset", qreal(m_index), std::chrono::milliseconds(200)))
        animation->setEasingCurve(QEasingCurve::Linear);
}

void TwoPageView::setOffset(qreal offset)
{
    m_offset = offset;
    layOut();
}

void TwoPageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void TwoPageView::layOut()
{
    // At width 800 and offset 0.25 the shift is 200: the table starts at -200, the editor at 600.
    const int shift = qRound(m_offset * width());
    m_table->setGeometry(-shift, 0, width(), height());
    m_table->setVisible(m_offset < 1);
    if (m_editor) {
        m_editor->setGeometry(width() - shift, 0, width(), height());
        m_editor->setVisible(m_offset > 0);
    }
}

} // namespace panel::detail
