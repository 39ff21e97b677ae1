// Build and first paint of the panel's page views against as many bare
// push buttons built and painted in the same run.
#include "bench/child_program.h"
#include "bench/cpu_time.h"
#include "bench/ratio.h"
#include "bench/rounds_in_turn.h"

#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/image_limits.h"
#include "panel_app/domain/png_touch_icon.h"
#include "panel_app/domain/svg_content_check.h"
#include "panel_app/domain/svg_touch_icon.h"
#include "panel_app/modules/io/icon_io.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/ui/icon_cache.h"
#include "panel_app/platform/ui/icon_turns.h"
#include "panel_app/views/components/touch/touch_button_metrics.h"
#include "panel_app/views/components/touch/touch_cell_cache.h"
#include "panel_app/views/components/touch/ui_matrix_layout.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "panel_app/views/home/desktop_geometry.h"
#include "panel_app/views/home/first_page_warm_up.h"
#include "panel_app/views/home/perform_area.h"
#include "support/one_colour_png.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPushButton>

#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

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
void pushButtons(int count, int side, int columns)
{
    QWidget page;
    page.resize(920, 760);
    for (int i = 0; i < count; ++i) {
        auto* button = new QPushButton(QStringLiteral("Button %1").arg(i), &page);
        button->setGeometry(41 + (i % columns) * (side + 10), 100 + (i / columns) * (side + 10), side, side);
    }
    paintOnce(page);
}

using panel::bench::threadCpuSeconds;

// A page built and painted against as many push buttons, in turn: a round
// builds and paints a batch of each, the order swapped every round, each on
// the processor time of this thread (everything runs here). As two
// benchmarks of their own compared on wall time, the ratios spread 6.6 and
// 2.3 times over three runs.
template<typename Page, typename Buttons>
void pageInTurn(benchmark::State& state, const char* name, Page&& page, Buttons&& buttons)
{
    constexpr int rounds = 21;
    constexpr int showingsABatch = 20;
    const auto cpuOfBatch = [](auto& work) {
        const double start = threadCpuSeconds();
        for (int i = 0; i < showingsABatch; ++i)
            work();
        return std::optional((threadCpuSeconds() - start) * 1e6 / showingsABatch);
    };
    std::optional<RoundsInTurn> taken;
    for (auto _ : state) {
        taken = roundsInTurn(
            rounds, [&] { return cpuOfBatch(page); }, [&] { return cpuOfBatch(buttons); });
    }
    state.counters["page_cpu_us"] = median(taken->measured);
    state.counters["buttons_cpu_us"] = median(taken->baseline);
    reportRatio(name, median(taken->ratios), 2);
}

void BM_GridPageInTurn(benchmark::State& state)
{
    const auto layout = gridLayout();
    pageInTurn(
        state, "grid_page",
        [&layout] {
            UiTouchLayout page({.layout = layout, .title = QStringLiteral("Room")}, {});
            paintOnce(page);
        },
        [] { pushButtons(12, 200, 4); });
}
BENCHMARK(BM_GridPageInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

// The matrix page against as many buttons as it has cells, at the side of a source cell.
void BM_MatrixPageInTurn(benchmark::State& state)
{
    const auto page = matrixPage();
    pageInTurn(
        state, "matrix_page",
        [&page] {
            UiMatrixLayout view({.page = page, .title = page->friendlyName}, {});
            paintOnce(view);
        },
        [] { pushButtons(128, 84, 6); });
}
BENCHMARK(BM_MatrixPageInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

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

// A page at the element limit whose every cell has an SVG icon of its own
// at every bound an SVG icon has: as many elements, characters of text,
// coordinates and style sheet as it may hold, and a comment for the rest of
// the bytes it may have. Its first showing must stay within a second.
std::shared_ptr<TouchLayout> gridOfSvgIconsAtTheirBounds()
{
    const std::shared_ptr<TouchLayout> layout = gridAtLimit();
    // The root, the style sheet, the polygon and the text are the others.
    const qsizetype rects = SvgContentCheck::maxElements - 4;
    const QString coordinates = [] {
        QString points;
        while (points.size() + 8 < SvgContentCheck::maxShapeCharacters)
            points += QStringLiteral("%1 %2 ").arg(points.size() % 97).arg(points.size() % 89);
        return points.trimmed();
    }();
    const QString styleSheet = [] {
        QString rules;
        for (int i = 0; rules.size() + 24 < SvgContentCheck::maxStyleCharacters; ++i)
            rules += QStringLiteral(".c%1{stroke:#%2}").arg(i).arg(i, 6, 16, QLatin1Char('0'));
        return rules;
    }();
    for (qsizetype i = 0; i < layout->elements.size(); ++i) {
        QString body = QStringLiteral("<style>%1</style>").arg(styleSheet);
        for (qsizetype r = 0; r < rects; ++r)
            body += QStringLiteral(R"(<rect class="c%4" x="%1" y="%2" width="3" height="3" fill="#%3"/>)")
                        .arg(r % 90)
                        .arg(r / 90 * 4)
                        .arg(i, 6, 16, QLatin1Char('0'))
                        .arg(r % 40);
        body += QStringLiteral(R"(<polygon points="%1"/>)").arg(coordinates);
        body += QStringLiteral(R"(<text y="50" font-size="8">%1</text>)").arg(QString(SvgContentCheck::maxTextCharacters, QLatin1Char('W')));
        const QString frame = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">%1<!--%2--></svg>)");
        const qsizetype rest = SvgContentCheck::maxBytes - frame.arg(body, QString()).toUtf8().size();
        const QString xml = frame.arg(body, QString(rest, QLatin1Char('c')));
        auto button = std::static_pointer_cast<SetOnlyTouchButton>(layout->elements[i]->button);
        button->icon = TouchIcon(SvgTouchIcon(QStringLiteral("Customized"), xml));
    }
    return layout;
}

// Its processor time against the second it must show within (everything
// runs on the window's thread), and the time until every icon is in, its
// icons rendered a turn of the loop at a time after it has shown.
void BM_GridPageSvgIconsAtTheirBounds(benchmark::State& state)
{
    const auto layout = gridOfSvgIconsAtTheirBounds();
    std::vector<double> shown;
    std::vector<double> filled;
    for (auto _ : state) {
        state.PauseTiming();
        IconCache::clear();
        TouchCellCache::clear();
        state.ResumeTiming();
        const double start = threadCpuSeconds();
        UiTouchLayout page({.layout = layout, .title = QStringLiteral("Room")}, {});
        page.resize(920, 760);
        paintOnce(page);
        shown.push_back(threadCpuSeconds() - start);
        while (IconTurns::instance().waitingCount() > 0)
            QCoreApplication::processEvents();
        paintOnce(page);
        filled.push_back(threadCpuSeconds() - start);
        // A refused icon costs nothing: the figure holds only when each was drawn.
        if (IconCache::keptCount() < layout->elements.size()) {
            state.SkipWithError("an icon at the bounds was not drawn");
            return;
        }
    }
    state.counters["shown_ms"] = median(shown) * 1000;
    state.counters["every_icon_ms"] = median(filled) * 1000;
    reportRatio("svg_icon_page_seconds", median(shown), 1);
}
BENCHMARK(BM_GridPageSvgIconsAtTheirBounds)->Unit(benchmark::kMillisecond)->Iterations(5);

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

// The page the panel shows first: where its workspace puts the page.
const QSize pageSize = PerformArea::pageFrameRect(DesktopGeometry::canvasSize).size();

// Shown with every icon in: the icons that waited for a later turn of the
// loop are rendered and their cells painted again.
void showLayout(const std::shared_ptr<TouchLayout>& layout)
{
    UiTouchLayout page({.layout = layout, .title = QStringLiteral("Room")}, {});
    page.resize(pageSize);
    paintOnce(page);
    if (IconTurns::instance().waitingCount() == 0)
        return;
    while (IconTurns::instance().waitingCount() > 0)
        QCoreApplication::processEvents();
    paintOnce(page);
}

void forgetPictures()
{
    IconCache::clear();
    TouchCellCache::clear();
}

QList<QByteArray> iconsOfTheFileSize(benchmark::State& state, int side)
{
    const QList<QByteArray> icons = pngIcons(side, 12);
    for (const QByteArray& icon : icons) {
        if (icon.size() > IconIO::maxFileSize)
            state.SkipWithError("an icon is larger than a file may hold");
    }
    return icons;
}

// A page of 12 cells with an icon each, shown: built, laid out and painted.
// The first time (`again` false) every icon is decoded and fitted to its
// cell and every cell drawn; shown again (a page switch back), the icons
// and cells are kept from the first.
void showPage(benchmark::State& state, int side, bool again)
{
    const auto layout = gridWithIcons(iconsOfTheFileSize(state, side));
    forgetPictures();
    showLayout(layout);
    for (auto _ : state) {
        if (!again)
            forgetPictures();
        showLayout(layout);
    }
}

// The baseline of a page of the largest icons: Qt's image reader alone
// decoding the same PNGs at the size a cell draws them.
void bareDecode(const QList<QByteArray>& icons)
{
    const double side = TouchButtonMetrics::of(QSizeF(200, 200), true, QStringLiteral("Button 10").size(), false).iconSize;
    const QSize drawn(static_cast<int>(std::ceil(side)), static_cast<int>(std::ceil(side)));
    for (const QByteArray& bytes : icons) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.setScaledSize(drawn);
        const QImage image = reader.read();
        benchmark::DoNotOptimize(image.constBits());
    }
}

template<typename Work>
double millisecondsOf(Work&& work)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The first showing of a page of the largest icons against the bare decode,
// taken in turn. Each side runs a few tens of milliseconds, a dozen times,
// and decodes on Qt's thread pool too; measured one side after the other,
// the ratio read 0.9 to 1.4 with the code unchanged, as the machine's load
// changed between the two. Rounds of one showing and one bare decode, the order
// swapped every round; the median of the rounds' ratios.
void BM_GridPageLargestIconsInTurn(benchmark::State& state)
{
    constexpr int rounds = 21;
    const QList<QByteArray> icons = iconsOfTheFileSize(state, largestIconSide);
    const auto layout = gridWithIcons(icons);
    const auto showing = [&layout] {
        return std::optional(millisecondsOf([&layout] {
            forgetPictures();
            showLayout(layout);
        }));
    };
    const auto bare = [&icons] { return std::optional(millisecondsOf([&icons] { bareDecode(icons); })); };
    std::optional<RoundsInTurn> taken;
    for (auto _ : state)
        taken = roundsInTurn(rounds, showing, bare);
    state.counters["shown_ms"] = median(taken->measured);
    state.counters["bare_ms"] = median(taken->baseline);
    reportRatio("grid_page_largest_icons", median(taken->ratios), 1.2);
}
BENCHMARK(BM_GridPageLargestIconsInTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first showing of the first page after a load against its showing
// again, both in each round. The panel's loading view has drawn the page
// where nobody sees it as its wait began and twice as it ended (untimed,
// as it happens while the loading view waits anyway). Its wait turns the
// event loop, and the icons a turn had no time for are drawn in the turns
// after: the round does so too, until no icon waits or the wait would have
// ended. Each round times the showing after a load, shows the page again
// until it is shown as in a loop of showings, and times one more; the
// median of the rounds' ratios.
void BM_FirstPageAfterLoadInRounds(benchmark::State& state)
{
    constexpr int rounds = 41;
    constexpr int showingsToSettle = 4;
    const auto layout = gridWithIcons(iconsOfTheFileSize(state, largestIconSide));
    TouchConfig config;
    config.pages << std::make_shared<TouchPage>(TouchPageOptions{.friendlyName = QStringLiteral("Room"), .layout = layout});
    const auto afterLoad = [&config, &layout] {
        forgetPictures();
        const auto waitEnds = std::chrono::steady_clock::now() + Timings::current().loadingEnd;
        FirstPageWarmUp::run(config, DesktopGeometry::canvasSize);
        while (IconTurns::instance().waitingCount() > 0 && std::chrono::steady_clock::now() < waitEnds)
            QCoreApplication::processEvents();
        FirstPageWarmUp::drawAgain(config, DesktopGeometry::canvasSize);
        return millisecondsOf([&layout] { showLayout(layout); });
    };
    const auto again = [&layout] { return millisecondsOf([&layout] { showLayout(layout); }); };
    std::vector<double> firstShown;
    std::vector<double> shownAgain;
    std::vector<double> ratios;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            const double first = afterLoad();
            for (int showing = 0; showing < showingsToSettle; ++showing)
                again();
            const double settled = again();
            firstShown.push_back(first);
            shownAgain.push_back(settled);
            ratios.push_back(first / settled);
        }
    }
    state.counters["after_load_ms"] = median(firstShown);
    state.counters["again_ms"] = median(shownAgain);
    reportRatio("first_page_after_load", median(ratios), 1.2);
}
BENCHMARK(BM_FirstPageAfterLoadInRounds)->Iterations(1)->Unit(benchmark::kMillisecond);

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

const RegisterRatio shownAgainRatio(
    {"grid_page_largest_icons_shown_again", "BM_GridPageLargestIconsShownAgain", "BM_GridPageSmallIconsShownAgain", 2});

} // namespace
} // namespace panel::bench
