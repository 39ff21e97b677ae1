/*
 * Shared tools for the touch view tests: short builders for elements, icons and buttons, a
 * recorder for what a page view reports, and a fixture that sends pointer input to the window. A
 * test fills Reports::elements with its layout's elements, passes callbacks() to the view and
 * afterwards compares the recorded texts.
 */
#pragma once

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/svg_touch_icon.h"
#include "panel_app/domain/touch_color.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/components/touch/touch_page_callbacks.h"
#include "views/components/view_helpers.h"

#include <QList>
#include <QString>

namespace panel::test {

using ElementPtr = std::shared_ptr<TouchLayoutElement>;

// An empty rect serves for matrix pages, whose lists place the cells themselves; a null button
// makes an empty cell.
inline ElementPtr element(TouchRect rect, std::shared_ptr<ITouchButton> button = nullptr, TouchButtonShape shape = TouchButtonShape::entire)
{
    return std::make_shared<TouchLayoutElement>(TouchLayoutElementOptions{.position = rect, .shape = shape, .button = std::move(button)});
}

// The drawing is the same filled square for any name, so tests tell icons apart by name or by
// colour.
inline TouchIcon svgIcon(const QString& name, std::optional<QRgb> color = std::nullopt)
{
    return SvgTouchIcon(name,
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\"/></svg>"),
        {.color = color});
}

inline std::shared_ptr<SetOnlyTouchButton> setOnly(const QString& name, int interval = 0,
    SetOnlyTouchButtonMode mode = SetOnlyTouchButtonMode::normal)
{
    return std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButtonOptions{.name = name, .mode = mode, .longPressInterval = interval});
}

// Every report of a page view, in order, as "type:element index" texts
// (the index in `elements`).
struct Reports {
    // Has to be set to the elements of the shown layout before input is sent, otherwise reports
    // carry "?" instead of an index.
    QList<ElementPtr> elements;
    QStringList events;
    QList<QColor> sideLights;
    int lightsOff = 0;

    // Compares pointers, not contents: an equal copy of an element is not found and gives "?".
    QString nameOf(const ElementPtr& e) const
    {
        const qsizetype index = elements.indexOf(e);
        return index < 0 ? QStringLiteral("?") : QString::number(index);
    }

    // The lambdas capture this, so the Reports object must stay in place and outlive the view that
    // holds them.
    TouchPageCallbacks callbacks()
    {
        // Taps, swaps, matrix drags and list edits share one list, which lets a test check their
        // order across kinds. The side light is recorded apart, so a test can check routing and
        // light separately.
        return {
            .onTitleTap = [this] { events << QStringLiteral("title"); },
            .onTapEvent = [this](LayoutElementTapType type, const ElementPtr& e) { events << enumName(type) + QLatin1Char(':') + nameOf(e); },
            .onSwap = [this](const ElementPtr& target,
                          const ElementPtr& dropped) { events << QStringLiteral("swap:%1<-%2").arg(nameOf(target), nameOf(dropped)); },
            .onMatrixDrag = [this](const ElementPtr& sink,
                                const ElementPtr& source) { events << QStringLiteral("matrix:%1<-%2").arg(nameOf(sink), nameOf(source)); },
            .onListEdit = [this](bool sink,
                              const std::shared_ptr<TouchPage>&) { events << (sink ? QStringLiteral("list:sink") : QStringLiteral("list:source")); },
            .turnOnSideLight = [this](const TouchColor& color) { sideLights << QColor::fromRgba(color.value); },
            .turnOffSideLight = [this] { ++lightsOff; },
        };
    }
};

// A view test with the application state registered (the page memory lives
// there) and a window large enough for the 920 x 760 page area.
class TouchViewTest : public ViewTest {
public:
    void SetUp() override
    {
        ViewTest::SetUp();
        // A new AppLogic per test keeps the remembered pages of one test out of the next.
        StateContainer::instance().put(std::make_unique<AppLogic>());
        window->resize(1000, 820);
        // Parked after the resize, so no cell starts out hovered.
        parkPointer();
    }

    // Input goes to the native window and not to a widget, so Qt finds the receiver under the
    // point as it does for real input. Positions are therefore in window coordinates.
    QWindow* handle() const { return window->windowHandle(); }
    void press(QPoint at) { QTest::mousePress(handle(), Qt::LeftButton, {}, at); }
    void moveTo(QPoint at) { QTest::mouseMove(handle(), at); }
    void release(QPoint at) { QTest::mouseRelease(handle(), Qt::LeftButton, {}, at); }
    void click(QWidget* widget) { clickInWindow(centreInWindow(widget)); }
    // Presses `from`, moves past the drag distance and over `to`, releases there.
    void drag(QWidget* from, QPoint to)
    {
        const QPoint start = centreInWindow(from);
        press(start);
        // Starts the drag with a short move before the jump to the target, so that the target is
        // entered by a drag already under way.
        moveTo(start + QPoint(0, 20));
        moveTo(to);
        release(to);
    }

    Reports reports;
};

} // namespace panel::test
