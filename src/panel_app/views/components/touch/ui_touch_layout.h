#pragma once

#include "panel_app/views/components/touch/touch_page_callbacks.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace panel {

class TouchLayout;
class UiTouchButton;
class PageTitle;

// What the workspace gives a grid page at each build.
struct UiTouchLayoutProps {
    std::shared_ptr<TouchLayout> layout; // null: no current page
    QString title;
    bool editable = false;
    bool pasteEnabled = false;
};

// One grid page (a layout of position type `normal`) in the 920 x 760 page
// area: the title at (41, 38) and one cell per layout element at its
// rectangle. Each cell's reports go to the page callbacks with their tap
// type. The cell of the second element is the target of the tour's step 23,
// which adds a button there.
//
// setProps takes each new build: while the layout's element list stays the
// same, the cells stay and update in place; a changed list builds the cells
// anew.
class UiTouchLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize pageSize{920, 760};
    static constexpr QPoint titlePosition{41, 38};

    UiTouchLayout(UiTouchLayoutProps props, TouchPageCallbacks callbacks, QWidget* parent = nullptr);

    void setProps(UiTouchLayoutProps props);
    const UiTouchLayoutProps& props() const { return m_props; }

    // The cells in element order.
    const QList<UiTouchButton*>& cells() const { return m_cells; }
    QWidget* title() const;

    // Whether the element at `index` may be split (an entire cell) or joined
    // with its partner half (the next element for a left half, the previous
    // for a right half), which must exist and hold no button.
    static bool canTransform(const TouchLayout& layout, int index);

    QSize sizeHint() const override { return pageSize; }

private:
    void buildCells();

    UiTouchLayoutProps m_props;
    TouchPageCallbacks m_callbacks;
    PageTitle* m_title = nullptr;
    QList<UiTouchButton*> m_cells;
    // The element objects the cells were built for.
    QList<const void*> m_builtFor;
};

} // namespace panel
