#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>

namespace panel {

class TouchPage;
class UiTouchTab;

struct PageListProps {
    QList<std::shared_ptr<TouchPage>> pages;
    std::shared_ptr<TouchPage> current;
    bool editable = false;
};

struct PageListCallbacks {
    std::function<void(std::shared_ptr<TouchPage>)> onSelected;
    std::function<void(std::shared_ptr<TouchPage>)> onEdit;
    std::function<void(std::shared_ptr<TouchPage>)> onDelete;
    // (index of the page moved, its index in the list without it).
    std::function<void(qsizetype from, qsizetype to)> onOrder;
};

// The workspace's list of page tabs. In edit mode a tab is dragged within
// the list (through the in-window drag controller) and dropped before
// another tab or on the drop area behind the last one; a 2 px line in the
// theme's colour marks where it will land. The tabs stay while the pages
// stay the same, so a press that rebuilds the screen never deletes the tab
// that is handling it.
class PageList : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int trailingDropHeight = 250;

    PageList(PageListCallbacks callbacks, QWidget* parent = nullptr);

    void setProps(PageListProps props);
    const PageListProps& props() const { return m_props; }

    const QList<UiTouchTab*>& tabs() const { return m_tabs; }
    QWidget* trailingDropArea() const { return m_trailing; }
    // The line marking the landing place while a tab is dragged (hidden otherwise).
    QWidget* dropMarker() const { return m_marker; }

    // Where a tab dropped on the target of `targetIndex` lands (the count
    // for the trailing area), in the list without the moved tab.
    static qsizetype landingIndex(qsizetype from, qsizetype targetIndex);

private:
    void rebuildTabs();
    void showMarker(qsizetype targetIndex);
    void hideMarker();
    void drop(const QString& payload, qsizetype targetIndex);

    PageListCallbacks m_callbacks;
    PageListProps m_props;
    QWidget* m_body = nullptr;
    QList<UiTouchTab*> m_tabs;
    QWidget* m_trailing = nullptr;
    QWidget* m_marker = nullptr;
    QList<const void*> m_builtFor;
};

} // namespace panel
