#include "panel_app/views/home/first_page_warm_up.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/views/components/touch/ui_matrix_layout.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "panel_app/views/home/page_list.h"
#include "panel_app/views/home/perform_area.h"

#include <QImage>

#include <memory>

namespace panel::FirstPageWarmUp {

namespace {

// Painted as the screen would paint it, into a picture nobody keeps.
void paintAway(QWidget& widget, QSize size)
{
    widget.resize(size);
    QImage canvas(size * widget.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(widget.devicePixelRatioF());
    canvas.fill(Qt::transparent);
    widget.render(&canvas);
}

// The first page built and painted as a showing builds and paints it.
void showAway(const std::shared_ptr<TouchPage>& first, QSize pageSize)
{
    std::unique_ptr<QWidget> page;
    if (first->layout && first->layout->type == TouchLayoutPositionType::matrix)
        page = std::make_unique<UiMatrixLayout>(UiMatrixLayoutProps{.page = first, .title = first->friendlyName}, TouchPageCallbacks{});
    else
        page = std::make_unique<UiTouchLayout>(UiTouchLayoutProps{.layout = first->layout, .title = first->friendlyName}, TouchPageCallbacks{});
    paintAway(*page, pageSize);
}

} // namespace

void run(const TouchConfig& config, QSize area)
{
    if (config.pages.isEmpty() || area.isEmpty())
        return;
    const std::shared_ptr<TouchPage>& first = config.pages.first();
    const QSize pageSize = PerformArea::pageFrameRect(area).size();
    showAway(first, pageSize);
    PageList list(PageListCallbacks{});
    list.setProps({.pages = config.pages, .current = first, .editable = false});
    paintAway(list, PerformArea::pageListRect(area, false).size());
}

void drawAgain(const TouchConfig& config, QSize area)
{
    if (config.pages.isEmpty() || area.isEmpty())
        return;
    // One drawing after the decode does not bring back all a showing reads:
    // the showing after it still took 1.2 times a settled one, after two
    // drawings 1.05 times.
    constexpr int drawingsToSettle = 2;
    for (int drawing = 0; drawing < drawingsToSettle; ++drawing)
        showAway(config.pages.first(), PerformArea::pageFrameRect(area).size());
}

} // namespace panel::FirstPageWarmUp
