/*
 * Turns a page's layout into a title and a set of child cell widgets, and passes the cells'
 * reports on to the page callbacks. The constructor and setProps both store the props first and
 * then run buildCells, which reads everything from them. That step compares the element objects
 * with those of the last build and either updates the cells in place or replaces them. Reports
 * travel back through closures that hold the element weakly and add the tap type.
 */
#include "panel_app/views/components/touch/ui_touch_layout.h"

#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/views/components/touch/page_title.h"
#include "panel_app/views/components/touch/ui_touch_button.h"
#include "panel_app/views/guide/app_guide_step.h"

#include <cmath>

namespace panel {

namespace {

// Rounds the edges, not the width and height, so cells sharing a fractional edge meet without gap
// or overlap. QRect takes its bottom-right corner as the last pixel inside, hence the - 1: left
// 10.4 and right 20.6 give pixels 10 to 20, and a neighbour starting at 20.6 begins at 21.
QRect cellRect(const TouchLayoutElement& element)
{
    const QRectF r = element.position.toRectF();
    return QRect(QPoint(static_cast<int>(std::lround(r.left())), static_cast<int>(std::lround(r.top()))),
        QPoint(static_cast<int>(std::lround(r.right())) - 1, static_cast<int>(std::lround(r.bottom())) - 1));
}

} // namespace

UiTouchLayout::UiTouchLayout(UiTouchLayoutProps props, TouchPageCallbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("touch-layout"));
    resize(pageSize);
    m_title = new PageTitle(
        m_props.title,
        [this] {
            if (m_callbacks.onTitleTap)
                m_callbacks.onTitleTap();
        },
        this);
    // The title must exist before buildCells, which raises it after adding cells.
    m_title->move(titlePosition);
    buildCells();
}

QWidget* UiTouchLayout::title() const
{
    return m_title;
}

bool UiTouchLayout::canTransform(const TouchLayout& layout, int index)
{
    const auto& elements = layout.elements;
    if (index < 0 || index >= elements.size() || !elements[index])
        return false;
    // Stays -1 unless a half sets it, and the range check below refuses it. A right half at index
    // 0 also yields -1, and a left half in the last place yields an index equal to the size.
    int partner = -1;
    switch (elements[index]->shape) {
    case TouchButtonShape::entire:
        return true;
    case TouchButtonShape::leftPart:
        partner = index + 1;
        break;
    case TouchButtonShape::rightPart:
        partner = index - 1;
        break;
    }
    return partner >= 0 && partner < elements.size() && elements[partner] && !elements[partner]->button;
}

void UiTouchLayout::setProps(UiTouchLayoutProps props)
{
    m_props = std::move(props);
    m_title->setText(m_props.title);
    buildCells();
}

void UiTouchLayout::buildCells()
{
    // Stays empty without a layout, so propsAt, which dereferences the layout, is then never
    // called.
    QList<std::shared_ptr<TouchLayoutElement>> elements;
    if (m_props.layout)
        elements = m_props.layout->elements;
    QList<const void*> identities;
    for (const auto& element : elements)
        identities.append(element.get());

    const auto propsAt = [&](int i) {
        return UiTouchButtonProps{
            .element = elements[i],
            .editable = m_props.editable,
            .canTransform = canTransform(*m_props.layout, i),
            .pasteEnabled = m_props.pasteEnabled,
        };
    };

    // Compared by address and order: an element edited in place keeps its cell, while a reordered
    // list or an equal copy of an element leads to a rebuild.
    if (identities == m_builtFor) {
        for (int i = 0; i < m_cells.size(); ++i) {
            m_cells[i]->setGeometry(cellRect(*elements[i]));
            m_cells[i]->setProps(propsAt(i));
        }
        return;
    }

    // The list changed: the old cells go once the event that changed it is
    // done (a cell's own tool may have asked for the change).
    for (UiTouchButton* cell : std::as_const(m_cells)) {
        // Deletion waits for the event loop, so hiding takes the old cell off the page at once.
        cell->hide();
        cell->deleteLater();
    }
    m_cells.clear();
    m_builtFor = identities;

    for (int i = 0; i < elements.size(); ++i) {
        if (!elements[i])
            continue;
        // Weak, so a callback doesn't keep its element alive; once the element is gone, the report
        // is dropped.
        const std::weak_ptr<TouchLayoutElement> weak = elements[i];
        const auto tap = [this, weak](LayoutElementTapType type) {
            // Copies: a cell may report from its destructor, after the page's members are gone.
            return [onTapEvent = m_callbacks.onTapEvent, weak, type] {
                const auto element = weak.lock();
                if (element && onTapEvent)
                    onTapEvent(type, element);
            };
        };
        UiTouchButtonCallbacks callbacks{
            .onAction = tap(LayoutElementTapType::action),
            .onRelease = tap(LayoutElementTapType::release),
            .onAdd = tap(LayoutElementTapType::add),
            .onEdit = tap(LayoutElementTapType::edit),
            .onDelete = tap(LayoutElementTapType::delete_),
            .onCopy = tap(LayoutElementTapType::copy),
            .onPaste = tap(LayoutElementTapType::paste),
            .onTransform = tap(LayoutElementTapType::transform),
            .onHold =
                [onHold = m_callbacks.onHold, weak](bool held) {
                    const auto element = weak.lock();
                    if (element && onHold)
                        onHold(element, held);
                },
            .onSwap =
                [onSwap = m_callbacks.onSwap, weak](const std::shared_ptr<TouchLayoutElement>& dropped) {
                    const auto element = weak.lock();
                    if (element && onSwap)
                        onSwap(element, dropped);
                },
        };
        auto* cell = new UiTouchButton(propsAt(i), std::move(callbacks), this, this);
        cell->setObjectName(QStringLiteral("touch-cell-%1").arg(i));
        cell->setGeometry(cellRect(*elements[i]));
        // A child added to an already visible parent stays hidden until shown.
        cell->show();
        if (i == 1) {
            // The tour's step on the second cell adds a button there.
            new AppGuideStep23(cell, {.onAdd = tap(LayoutElementTapType::add)});
        }
        m_cells.append(cell);
    }
    // New children stack above older siblings, so the title is brought back on top of the cells.
    m_title->raise();
}

} // namespace panel
