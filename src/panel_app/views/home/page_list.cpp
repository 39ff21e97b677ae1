/*
 * Shows the pages as a column of tabs and turns presses and drags on them into calls of the
 * owner's callbacks; it never reorders the pages itself. New props either update the existing tabs
 * or rebuild them, and in edit mode a rebuild registers each tab as both drag source and drop
 * target. The payload of a drag is the tab's index; entering a target moves the marker, and a drop
 * turns the target's index into a landing index for onOrder. A new order appears only once the
 * owner passes it back through setProps.
 */
#include "panel_app/views/home/page_list.h"

#include "panel_app/domain/config/touch_page.h"
#include "panel_app/platform/ui/drag_controller.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/views/components/touch/ui_touch_tab.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace panel {

PageList::PageList(PageListCallbacks callbacks, QWidget* parent)
    : QScrollArea(parent)
    , m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("page-list"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    m_body = new QWidget;
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Takes up the spare height so the tabs stay packed at the top. Tabs and the trailing area are
    // inserted by index, which keeps them ahead of it.
    layout->addStretch(1);
    setWidget(m_body);
    // setWidget turns the filling on; the column's own colour shows through.
    m_body->setAutoFillBackground(false);
    // Nothing of the list itself is filled either: a scroll area paints no
    // background of its own. No style sheet on it or its scroll bar: an
    // empty rule draws the bar as the application's style does, and the
    // style-sheet style would keep its code resident in every panel (and
    // put several KiB of rule caches on each page tab under a sheet).

    m_marker = new QWidget(m_body);
    m_marker->setObjectName(QStringLiteral("page-drop-marker"));
    // The marker lies over the tabs, outside the layout, and must not catch the mouse events meant
    // for them.
    m_marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_marker->hide();
}

qsizetype PageList::landingIndex(qsizetype from, qsizetype targetIndex)
{
    // Taking the moved tab out shifts the later ones down by one: from 1, target 3 lands at 2,
    // while from 3, target 1 stays 1. Targets 1 and 2 both bring tab 1 back to 1, so neither moves
    // it.
    return targetIndex > from ? targetIndex - 1 : targetIndex;
}

void PageList::setProps(PageListProps props)
{
    const bool editChanged = props.editable != m_props.editable;
    m_props = std::move(props);
    QList<const void*> pages;
    for (const auto& page : m_props.pages)
        pages << page.get();
    // Pages are compared by address and order, so a renamed page only updates its tab, while a
    // reordering rebuilds, because the handlers hold fixed positions. The missing trailing area
    // marks the first call: an empty page list would otherwise equal the empty m_builtFor and
    // nothing would be built.
    if (pages != m_builtFor || editChanged || (m_trailing == nullptr)) {
        m_builtFor = pages;
        rebuildTabs();
        return;
    }
    // The list of pages is the one the tabs were built for, so index i means the same page in both
    // lists.
    for (qsizetype i = 0; i < m_tabs.size(); ++i) {
        const std::shared_ptr<TouchPage>& page = m_props.pages[i];
        m_tabs[i]->setProps({.tab = page->tab, .editable = m_props.editable, .selected = page == m_props.current});
    }
}

void PageList::rebuildTabs()
{
    auto* layout = static_cast<QVBoxLayout*>(m_body->layout());
    for (UiTouchTab* tab : m_tabs) {
        // The controller must forget the tab before it goes. The tab may itself be handling the
        // event that led here, so it is hidden now and deleted later from the event loop.
        DragController::instance().unregisterSource(tab);
        DragController::instance().unregisterTarget(tab);
        layout->removeWidget(tab);
        tab->hide();
        tab->deleteLater();
    }
    m_tabs.clear();
    if (m_trailing) {
        DragController::instance().unregisterTarget(m_trailing);
        layout->removeWidget(m_trailing);
        m_trailing->deleteLater();
        m_trailing = nullptr;
    }
    QPointer<PageList> self(this);
    for (qsizetype i = 0; i < m_props.pages.size(); ++i) {
        const std::shared_ptr<TouchPage> page = m_props.pages[i];
        // The handlers hold the page weakly, so a tab does not keep a removed page alive; a press
        // on a tab whose page is gone does nothing.
        std::weak_ptr<TouchPage> weak = page;
        auto* tab = new UiTouchTab({.tab = page->tab, .editable = m_props.editable, .selected = page == m_props.current},
            {
                .onPressed =
                    [self, weak] {
                        if (self && self->m_callbacks.onSelected)
                            if (auto p = weak.lock())
                                self->m_callbacks.onSelected(p);
                    },
                .onEdit =
                    [self, weak] {
                        if (self && self->m_callbacks.onEdit)
                            if (auto p = weak.lock())
                                self->m_callbacks.onEdit(p);
                    },
                .onDelete =
                    [self, weak] {
                        if (self && self->m_callbacks.onDelete)
                            if (auto p = weak.lock())
                                self->m_callbacks.onDelete(p);
                    },
            },
            m_body);
        tab->setObjectName(QStringLiteral("page-tab-%1").arg(i));
        layout->insertWidget(static_cast<int>(i), tab);
        m_tabs << tab;
        if (!m_props.editable)
            continue;
        // The index stays right for the life of the tab, since any change in the pages or their
        // order builds new tabs.
        const QString payload = QString::number(i);
        DragController::instance().registerSource(tab,
            {.payload = [payload]() -> std::optional<QString> { return payload; },
                .onEnd =
                    [self](DragOutcome) {
                        if (self)
                            self->hideMarker();
                    }});
        DragController::instance().registerTarget(tab,
            {
                .accepts = [](const QString& moved) { return !moved.isEmpty(); },
                .onEnter =
                    [self, i](const QString&) {
                        if (self)
                            self->showMarker(i);
                    },
                .onLeave =
                    [self] {
                        if (self)
                            self->hideMarker();
                    },
                .onDrop =
                    [self, i](const QString& moved) {
                        if (self)
                            self->drop(moved, i);
                    },
            });
    }
    // The drop area behind the last tab: only in edit mode does it take room.
    m_trailing = new QWidget(m_body);
    m_trailing->setObjectName(QStringLiteral("page-list-drop-area"));
    m_trailing->setFixedHeight(m_props.editable && !m_props.pages.isEmpty() ? trailingDropHeight : 0);
    layout->insertWidget(static_cast<int>(m_tabs.size()), m_trailing);
    if (m_props.editable) {
        // One past the last index: with three pages, dragging the first one here gives target 3
        // and landing index 2, the end of the list.
        const qsizetype end = m_props.pages.size();
        DragController::instance().registerTarget(m_trailing,
            {
                .accepts = [](const QString& moved) { return !moved.isEmpty(); },
                .onEnter =
                    [self, end](const QString&) {
                        if (self)
                            self->showMarker(end);
                    },
                .onLeave =
                    [self] {
                        if (self)
                            self->hideMarker();
                    },
                .onDrop =
                    [self, end](const QString& moved) {
                        if (self)
                            self->drop(moved, end);
                    },
            });
    }
    // Tabs created after the marker are stacked above it and would cover the line.
    m_marker->raise();
}

void PageList::showMarker(qsizetype targetIndex)
{
    // A target past the last tab takes the top of the trailing area. The line starts one pixel
    // higher, straddling the boundary: a tab at y 60 puts it on rows 59 and 60, and for the first
    // tab it is held at 0.
    const int top = targetIndex < m_tabs.size() ? m_tabs[targetIndex]->y() : (m_trailing ? m_trailing->y() : 0);
    m_marker->setGeometry(0, std::max(0, top - 1), m_body->width(), 2);
    m_marker->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::current().primaryColor().name()));
    m_marker->show();
    m_marker->raise();
}

void PageList::hideMarker()
{
    m_marker->hide();
}

void PageList::drop(const QString& payload, qsizetype targetIndex)
{
    hideMarker();
    bool number = false;
    // Any non-empty payload is accepted by the targets, so it is checked here: text that is no
    // number or no index of the present pages is ignored.
    const qsizetype from = payload.toLongLong(&number);
    if (!number || from < 0 || from >= m_props.pages.size())
        return;
    const qsizetype to = landingIndex(from, targetIndex);
    // A tab dropped on itself or on the target right behind it stays where it is, and the owner is
    // not called.
    if (to == from || !m_callbacks.onOrder)
        return;
    m_callbacks.onOrder(from, to);
}

} // namespace panel
