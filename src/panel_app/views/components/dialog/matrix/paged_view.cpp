/*
 * Lays child pages side by side and slides them by a fractional offset. Direct calls and
 * animateTo() both end in setOffset(), which bounds the offset, places the pages and emits
 * pageChanged when the whole page number differs from the last one reported. Slots hold guarded
 * pointers, so an empty slot or a page deleted elsewhere is skipped.
 */
#include "panel_app/views/components/dialog/matrix/paged_view.h"

#include "panel_app/platform/ui/animation.h"

#include <QPropertyAnimation>

#include <cmath>

namespace panel::detail {

PagedView::PagedView(int pageCount, QWidget* parent)
    : QWidget(parent)
{
    m_pages.resize(std::max(1, pageCount));
}

void PagedView::setPage(int index, QWidget* page)
{
    if (index < 0 || index >= m_pages.size())
        return;
    clearPage(index);
    m_pages[index] = page;
    if (page) {
        page->setParent(this);
        page->show();
    }
    layoutPages();
}

QWidget* PagedView::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages[index].data() : nullptr;
}

void PagedView::clearPage(int index)
{
    if (index < 0 || index >= m_pages.size() || !m_pages[index])
        return;
    QWidget* old = m_pages[index];
    m_pages[index] = nullptr;
    old->hide();
    old->deleteLater();
}

void PagedView::setOffset(qreal offset)
{
    m_offset = std::clamp<qreal>(offset, 0, m_pages.size() - 1);
    layoutPages();
    const int shown = currentPage();
    if (shown != m_reported) {
        m_reported = shown;
        Q_EMIT pageChanged(shown);
    }
}

int PagedView::currentPage() const
{
    // The tiny addition lets 0.9999999999 count as page 1, while 0.6 is still page 0. Moving
    // forward, the number therefore changes on arrival; moving back from 1, it changes as soon as
    // the offset drops.
    return static_cast<int>(std::floor(m_offset + 1e-9));
}

void PagedView::animateTo(int index, std::function<void()> onArrived)
{
    index = std::clamp<int>(index, 0, static_cast<int>(m_pages.size()) - 1);
    QPointer<PagedView> self(this);
    Animation::animate(this, "offset", static_cast<qreal>(index), pageChange, [self, index, onArrived = std::move(onArrived)] {
        // Once the view is gone, neither the final snap nor onArrived runs.
        if (!self)
            return;
        // The last frame may land just short of the page.
        self->setOffset(index);
        if (onArrived)
            onArrived();
    });
}

void PagedView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPages();
}

void PagedView::layoutPages()
{
    const int w = width();
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        if (!m_pages[i])
            continue;
        // At width 400 and offset 0.25, page 0 sits at -100 and page 1 at 300.
        m_pages[i]->setGeometry(static_cast<int>(std::lround((static_cast<qreal>(i) - m_offset) * w)), 0, w, height());
    }
}

} // namespace panel::detail
