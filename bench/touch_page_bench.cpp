// Build and first paint of the panel's page views against as many bare
// push buttons built and painted in the same run.
#include "bench/ratio.h"

#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/image_limits.h"
#include "panel_app/domain/png_touch_icon.h"
#include "panel_app/modules/io/icon_io.h"
#include "panel_app/platform/ui/icon_cache.h"
#include "panel_app/views/components/touch/touch_cell_cache.h"
#include "panel_app/views/components/touch/ui_matrix_layout.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "support/one_colour_png.h"

#include <QImage>
#include <QPushButton>

#include <cmath>

#include <benchmark/benchmark.h>

namespace panel::bench {
namespace {

void paintOnce(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

std::shared_ptr<TouchLayout> gridLayout()
{
    // 3 x 4 cells of the page area.
    return TouchLayout::grid(
        4,
        [](int row, int column) {
            const double left = 41 + column * 210.0;
            const double top = 100 + row * 210.0;
            return std::make_shared<TouchLayoutElement>(TouchLayoutElementOptions{
                .position = {left, top, left + 200, top + 200},
                .button = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButtonOptions{.name = QStringLiteral("Button %1").arg(row * 4 + column)}),
            });
        },
        3);
}

std::shared_ptr<TouchPage> matrixPage()
{
    auto layout
        = std::make_shared<TouchLayout>(TouchLayoutOptions{.type = TouchLayoutPositionType::matrix, .sourceButtonCount = 64, .sinkButtonCount = 64});
    for (int i = 0; i < 64; ++i)
        layout->elements.append(std::make_shared<TouchLayoutElement>(TouchLayoutElementOptions{
            .button = std::make_shared<SourceTouchButton>(SourceTouchButtonOptions{.name = QStringLiteral("Source %1").arg(i)})}));
    for (int i = 0; i < 64; ++i)
        layout->elements.append(std::make_shared<TouchLayoutElement>(TouchLayoutElementOptions{
            .button = std::make_shared<SinkTouchButton>(SinkTouchButtonOptions{.name = QStringLiteral("Sink %1").arg(i)})}));
    return std::make_shared<TouchPage>(TouchPageOptions{.friendlyName = QStringLiteral("Matrix"), .layout = layout});
}

// The baseline: as many push buttons of the cells' size, built and painted
// on a page of the same size.
void pushButtons(benchmark::State& state, int count, int side, int columns)
{
    for (auto _ : state) {
        QWidget page;
        page.resize(920, 760);
        for (int i = 0; i < count; ++i) {
            auto* button = new QPushButton(QStringLiteral("Button %1").arg(i), &page);
            button->setGeometry(41 + (i % columns) * (side + 10), 100 + (i / columns) * (side + 10), side, side);
        }
        paintOnce(page);
    }
}

void BM_PushButtons12(benchmark::State& state)
{
    pushButtons(state, 12, 200, 4);
}
BENCHMARK(BM_PushButtons12);

// As many buttons as the page has cells, at the side of a source cell.
void BM_PushButtons128(benchmark::State& state)
{
    pushButtons(state, 128, 84, 6);
}
BENCHMARK(BM_PushButtons128);

void BM_GridPage(benchmark::State& state)
{
    const auto layout = gridLayout();
    for (auto _ : state) {
        UiTouchLayout page({.layout = layout, .title = QStringLiteral("Room")}, {});
        paintOnce(page);
    }
}
BENCHMARK(BM_GridPage);

void BM_MatrixPage(benchmark::State& state)
{
    const auto page = matrixPage();
    for (auto _ : state) {
        UiMatrixLayout view({.page = page, .title = page->friendlyName}, {});
        paintOnce(view);
    }
}
BENCHMARK(BM_MatrixPage);

// The pages at the reading limits: as many cells as a page may hold, each
// named with the longest name a configuration may hold. They must still
// build and paint at once (well under a second) for the limits to stand.
std::shared_ptr<TouchLayout> gridAtLimit()
{
    const QString name(ConfigLimits::maxNameLength, QLatin1Char('n'));
    auto layout = std::make_shared<TouchLayout>();
    for (qsizetype i = 0; i < ConfigLimits::maxElementsPerPage; ++i) {
        const double left = 2 + (i % 32) * 28.0;
        const double top = 100 + (i / 32) * 40.0;
        layout->elements.append(std::make_shared<TouchLayoutElement>(TouchLayoutElementOptions{
            .position = {left, top, left + 26, top + 38},
            .button = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButtonOptions{.name = name}),
        }));
    }
    return layout;
}

std::shared_ptr<TouchPage> matrixAtLimit()
{
    const QString name(ConfigLimits::maxNameLength, QLatin1Char('n'));
    const qsizetype sources = ConfigLimits::maxElementsPerPage / 2;
    auto layout = std::make_shared<TouchLayout>(TouchLayoutOptions{.type = TouchLayoutPositionType::matrix,
        .sourceButtonCount = static_cast<int>(sources),
        .sinkButtonCount = static_cast<int>(ConfigLimits::maxElementsPerPage - sources)});
    for (qsizetype i = 0; i < ConfigLimits::maxElementsPerPage; ++i) {
        std::shared_ptr<ITouchButton> button;
        if (i < sources)
            button = std::make_shared<SourceTouchButton>(SourceTouchButtonOptions{.name = name});
        else
            button = std::make_shared<SinkTouchButton>(SinkTouchButtonOptions{.name = name});
        layout->elements.append(std::make_shared<TouchLayoutElement>(TouchLayoutElementOptions{.button = std::move(button)}));
    }
    return std::make_shared<TouchPage>(TouchPageOptions{.friendlyName = name, .layout = layout});
}

void BM_GridPageAtLimit(benchmark::State& state)
{
    const auto layout = gridAtLimit();
    for (auto _ : state) {
        UiTouchLayout page({.layout = layout, .title = QStringLiteral("Room")}, {});
        page.resize(920, 760);
        paintOnce(page);
    }
}
BENCHMARK(BM_GridPageAtLimit)->Unit(benchmark::kMillisecond);

void BM_MatrixPageAtLimit(benchmark::State& state)
{
    const auto page = matrixAtLimit();
    for (auto _ : state) {
        UiMatrixLayout view({.page = page, .title = page->friendlyName}, {});
        view.resize(920, 760);
        paintOnce(view);
    }
}
BENCHMARK(BM_MatrixPageAtLimit)->Unit(benchmark::kMillisecond);

// PNG icons of `side` pixels a side, one colour each (a gradient over a
// base colour), so that each is an image of its own and none is shared.
QList<QByteArray> pngIcons(int side, int count)
{
    QList<QByteArray> icons;
    for (int i = 0; i < count; ++i) {
        QImage image(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < side; ++x)
                line[x] = qRgba(i * 20, x * 255 / side, y * 255 / side, 255);
        }
        icons << test::pngOf(image);
    }
    return icons;
}

std::shared_ptr<TouchLayout> gridWithIcons(const QList<QByteArray>& icons)
{
    return TouchLayout::grid(
        4,
        [&icons](int row, int column) {
            const double left = 41 + column * 210.0;
            const double top = 100 + row * 210.0;
            return std::make_shared<TouchLayoutElement>(TouchLayoutElementOptions{
                .position = {left, top, left + 200, top + 200},
                .button = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButtonOptions{
                    .name = QStringLiteral("Button %1").arg(row * 4 + column),
                    .icon = TouchIcon(PngTouchIcon(QStringLiteral("Customized"), icons.at(row * 4 + column))),
                }),
            });
        },
        3);
}

// The largest icon a file may hold: as many pixels as an icon may announce,
// in a file within the import's size.
const int largestIconSide = static_cast<int>(std::sqrt(static_cast<double>(ImageLimits::maxIconPixels)));

// A page of 12 cells with an icon each, shown: built, laid out and painted.
// The first time (`again` false) every icon is decoded and fitted to its
// cell and every cell drawn; shown again (a page switch back), the icons
// and cells are kept from the first.
void showPage(benchmark::State& state, int side, bool again)
{
    const QList<QByteArray> icons = pngIcons(side, 12);
    for (const QByteArray& icon : icons) {
        if (icon.size() > IconIO::maxFileSize)
            state.SkipWithError("an icon is larger than a file may hold");
    }
    const auto layout = gridWithIcons(icons);
    const auto show = [&layout] {
        UiTouchLayout page({.layout = layout, .title = QStringLiteral("Room")}, {});
        page.resize(920, 760);
        paintOnce(page);
    };
    const auto forget = [] {
        IconCache::clear();
        TouchCellCache::clear();
    };
    forget();
    show();
    for (auto _ : state) {
        if (!again)
            forget();
        show();
    }
}

void BM_GridPageSmallIcons(benchmark::State& state)
{
    showPage(state, 32, false);
}
BENCHMARK(BM_GridPageSmallIcons)->Unit(benchmark::kMillisecond);

void BM_GridPageLargestIcons(benchmark::State& state)
{
    showPage(state, largestIconSide, false);
}
BENCHMARK(BM_GridPageLargestIcons)->Unit(benchmark::kMillisecond);

void BM_GridPageSmallIconsShownAgain(benchmark::State& state)
{
    showPage(state, 32, true);
}
BENCHMARK(BM_GridPageSmallIconsShownAgain)->Unit(benchmark::kMillisecond);

void BM_GridPageLargestIconsShownAgain(benchmark::State& state)
{
    showPage(state, largestIconSide, true);
}
BENCHMARK(BM_GridPageLargestIconsShownAgain)->Unit(benchmark::kMillisecond);

const RegisterRatio largestIconsRatio({"grid_page_largest_icons", "BM_GridPageLargestIcons", "BM_GridPageSmallIcons", 2});
const RegisterRatio shownAgainRatio(
    {"grid_page_largest_icons_shown_again", "BM_GridPageLargestIconsShownAgain", "BM_GridPageSmallIconsShownAgain", 2});
const RegisterRatio gridRatio({"grid_page", "BM_GridPage", "BM_PushButtons12", 2});
const RegisterRatio matrixRatio({"matrix_page", "BM_MatrixPage", "BM_PushButtons128", 2});

} // namespace
} // namespace panel::bench
