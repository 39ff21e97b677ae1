/*
 * Shows the sources and sinks of a page's layout as two stacked carousels and keeps them in step
 * with the props and the widget's size. initData() takes the counts and elements, initIndex()
 * chooses the opening pages, and build() lays out both lists from those members, so they run in
 * that order. Taps, drops and edit requests leave through the callbacks. A page turn comes back
 * through onIndexChanged(), which updates both the member index and the remembered entry.
 */
#include "panel_app/views/components/touch/ui_matrix_layout.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/carousel.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/others/ui_button.h"
#include "panel_app/views/components/touch/matrix_list_metrics.h"
#include "panel_app/views/components/touch/page_title.h"
#include "panel_app/views/components/touch/ui_touch_matrix_button.h"

#include <QLabel>
#include <QPainter>

#include <cmath>

namespace panel {

namespace {

constexpr int titleTop = 38;
constexpr int boxGap = 30;
constexpr int boxPaddingSide = 20;
constexpr int boxPaddingTopBottom = 5;
constexpr int headerHeight = 30;
constexpr QRgb matrixLabelColor = 0xFFCDCDCD;

// The memory lives in the application state; without one (a view on its
// own) nothing is remembered.
TouchPageMap* pageMap()
{
    return hasApp() ? &app().touchPageMap() : nullptr;
}

QWidget* listLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(18);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(matrixLabelColor));
    label->setPalette(palette);
    // Sized after the font is set: buildList() centres the label by its height and puts the edit
    // button at its right edge.
    label->adjustSize();
    return label;
}

} // namespace

UiMatrixLayout::UiMatrixLayout(UiMatrixLayoutProps props, TouchPageCallbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("matrix-layout"));
    // build() derives its geometry from the widget's size, so the size must be set before it; the
    // title must exist too, since build() raises it.
    resize(sizeHint());
    m_title = new PageTitle(
        m_props.title,
        [this] {
            if (m_callbacks.onTitleTap)
                m_callbacks.onTitleTap();
        },
        this);
    m_title->move(side, titleTop);
    initData();
    build();
}

QWidget* UiMatrixLayout::title() const
{
    return m_title;
}

// Without a page or layout both lists are empty and the counts fall back to 6. The members hold
// shared pointers of their own, so sameBuild() can still compare against what was built after the
// layout itself has changed.
void UiMatrixLayout::initData()
{
    const TouchLayout* layout = m_props.page ? m_props.page->layout.get() : nullptr;
    m_sourcePerCount = layout ? layout->sourcePerCount : 6;
    m_sinkPerCount = layout ? layout->sinkPerCount : 6;
    m_sourceElements = layout ? layout->sourceElements() : QList<std::shared_ptr<TouchLayoutElement>>();
    m_sinkElements = layout ? layout->sinkElements() : QList<std::shared_ptr<TouchLayoutElement>>();
    initIndex();
    Log::info(QStringLiteral("sourcePerCount:%1-sinkPerCount:%2-sourceList:%3-sinkList:%4")
                  .arg(m_sourcePerCount)
                  .arg(m_sinkPerCount)
                  .arg(m_sourceElements.size())
                  .arg(m_sinkElements.size()));
}

void UiMatrixLayout::initIndex()
{
    TouchPageMap* map = pageMap();
    const TouchPageEntry current{
        .sourcePerCount = m_sourcePerCount,
        .sinkPerCount = m_sinkPerCount,
        .sourceListCount = static_cast<int>(m_sourceElements.size()),
        .sinkListCount = static_cast<int>(m_sinkElements.size()),
    };
    // With no map or no entry for the page, restore() gets nullopt along with the current counts.
    // The result is written back below, so that later page turns find an entry to change.
    const TouchPageEntry chosen = MatrixListMetrics::restore(map ? map->find(m_props.page) : std::nullopt, current);
    m_sourceIndex = chosen.sourceIndex;
    m_sinkIndex = chosen.sinkIndex;
    if (map && m_props.page) {
        map->put(m_props.page, chosen);
        Log::info(QStringLiteral("touchPageMap:%1").arg(map->size()));
    }
}

void UiMatrixLayout::build()
{
    // The old lists are hidden at once but deleted later, because a callback from one of their own
    // cells may have led to this build. All widgets of both lists sit under `m_lists`, so nothing
    // else needs removing.
    if (m_lists) {
        m_lists->hide();
        m_lists->deleteLater();
    }
    m_lists = new QWidget(this);
    m_lists->setGeometry(rect());
    m_lists->show();
    const int titleBottom = titleTop + static_cast<int>(std::ceil(PageTitle::pixelSize * 1.08));
    const int sourceTop = titleBottom + boxGap;
    buildList(false, sourceTop, sourceBoxHeight, m_sourceEdit, m_sourceCarousel);
    // The sink box starts 230 pixels below the top of the source box: its height of 200 plus the
    // gap of 30.
    buildList(true, sourceTop + sourceBoxHeight + boxGap, sinkBoxHeight, m_sinkEdit, m_sinkCarousel);
    // `m_lists` covers the whole widget and was created after the title, so without this it would
    // lie over the title and take its clicks.
    m_title->raise();
}

// Fills one box with its header and carousel. `edit` and `carousel` refer to the members of that
// list and are overwritten at each build, so no pointer to the previous widgets stays behind in
// them.
Carousel* UiMatrixLayout::buildList(bool sink, int top, int height, ButtonBase*& edit, Carousel*& carousel)
{
    const auto& elements = sink ? m_sinkElements : m_sourceElements;
    const int perPage = MatrixListMetrics::shownPerCount(sink ? m_sinkPerCount : m_sourcePerCount);
    const int count = static_cast<int>(elements.size());

    auto* box = new QWidget(m_lists);
    box->setObjectName(sink ? QStringLiteral("sink-list") : QStringLiteral("source-list"));
    box->setGeometry(side, top, width() - 2 * side, height);
    box->show();
    const int innerWidth = box->width() - 2 * boxPaddingSide;

    QWidget* label = listLabel(sink ? QStringLiteral("Sink Button List") : QStringLiteral("Source Button List"), box);
    label->move(boxPaddingSide, boxPaddingTopBottom + (headerHeight - label->height()) / 2);
    label->show();
    edit = UiButton::icon([this, sink] { openListEdit(sink); }, QStringLiteral("icon-edit"),
        {
            .color = QColor(Qt::transparent),
            .height = headerHeight,
            .key = sink ? QStringLiteral("sink-list-edit") : QStringLiteral("source-list-edit"),
            .minWidth = headerHeight,
            .size = 22,
        });
    edit->setParent(box);
    // QRect's right() is the last pixel inside, hence the 1; the 10 is the gap to the label.
    edit->move(label->geometry().right() + 1 + 10, boxPaddingTopBottom);
    // Outside edit mode the button is not there at all.
    edit->setVisible(m_props.editable);

    carousel = new Carousel(box);
    carousel->setObjectName(sink ? QStringLiteral("sink-carousel") : QStringLiteral("source-carousel"));
    // The carousel gets what the header and padding leave: 200 - 10 - 30 = 160 pixels for sources,
    // 300 - 10 - 30 = 260 for sinks.
    carousel->setGeometry(boxPaddingSide, boxPaddingTopBottom + headerHeight, innerWidth, height - 2 * boxPaddingTopBottom - headerHeight);
    const QRect pages = carousel->pagesRect();
    const double room = pages.width() - 2.0 * pageSide;
    // Rounded down to whole pixels so that rounding never widens the row, and kept at 1 or more
    // when the box is too narrow.
    const int cellSide = std::max(1, static_cast<int>(std::floor(MatrixListMetrics::cellSide(sink, room, perPage))));
    const int pageCount = MatrixListMetrics::pageCount(count, perPage);
    Carousel* owner = carousel;

    for (int j = 0; j < pageCount; ++j) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("%1-page-%2").arg(sink ? QStringLiteral("sink") : QStringLiteral("source")).arg(j));
        const int k = MatrixListMetrics::cellsOnPage(j, count, perPage);
        // Equal space around each cell.
        const double space = (room - k * cellSide) / std::max(1, k);
        for (int i = 0; i < k; ++i) {
            const auto& element = elements[j * perPage + i];
            // The callbacks hold the element weakly and so do not prolong its life; a tap or drop
            // that comes after it has gone is ignored.
            const std::weak_ptr<TouchLayoutElement> weak = element;
            UiTouchMatrixButtonCallbacks callbacks{
                .onAction =
                    [onTapEvent = m_callbacks.onTapEvent, weak] {
                        const auto alive = weak.lock();
                        if (alive && onTapEvent)
                            onTapEvent(LayoutElementTapType::action, alive);
                    },
                .onDrop =
                    [onMatrixDrag = m_callbacks.onMatrixDrag, weak](const std::shared_ptr<TouchLayoutElement>& dropped) {
                        // The element of the cell dropped on goes first, as the sink, and the
                        // dragged one second, as the source.
                        const auto alive = weak.lock();
                        if (alive && onMatrixDrag)
                            onMatrixDrag(alive, dropped);
                    },
                .turnOnSideLight = m_callbacks.turnOnSideLight,
                .turnOffSideLight = m_callbacks.turnOffSideLight,
            };
            auto* cell = new UiTouchMatrixButton(element, m_props.editable, cellSide, std::move(callbacks), page);
            cell->setObjectName(QStringLiteral("%1-cell-%2").arg(sink ? QStringLiteral("sink") : QStringLiteral("source")).arg(j * perPage + i));
            // Half a space stands before the first cell and a whole one between neighbours. With a
            // room of 720 and six cells of 100, the space is 20 and the cells start at 43, 163,
            // 283 and so on. Two cells on a short last page get a space of 260 and start at 163
            // and 523.
            const int x = static_cast<int>(std::lround(pageSide + space / 2 + i * (cellSide + space)));
            cell->move(x, std::max(0, (pages.height() - cellSide) / 2));
            // A swipe that starts on a sink turns the page; one that starts
            // on a source is the routing drag.
            if (cell->isSink())
                owner->watchSwipes(cell);
        }
        carousel->addPage(page);
    }
    // A movement that has become a swipe must not also count as a press of the cell it started on.
    connect(carousel, &Carousel::swipeStarted, this, [](QWidget* child) {
        if (auto* cell = qobject_cast<UiTouchMatrixButton*>(child))
            cell->cancelPress();
    });
    // A new carousel at every build: it opens on the remembered page at once.
    carousel->setCurrentIndex(sink ? m_sinkIndex : m_sourceIndex);
    // Connected only after the opening index is set, so that opening on the remembered page is not
    // handled as a page turn.
    connect(carousel, &Carousel::indexChanged, this, [this, sink](int index) { onIndexChanged(sink, index); });
    carousel->show();
    return carousel;
}

void UiMatrixLayout::onIndexChanged(bool sink, int index)
{
    Log::info((sink ? QStringLiteral("onIndexChanged-sinkIndex:") : QStringLiteral("onIndexChanged-sourceIndex:")) + QString::number(index));
    // The member matters besides the map: a rebuild after a resize does not run initIndex() and
    // reopens each list from it.
    if (sink)
        m_sinkIndex = index;
    else
        m_sourceIndex = index;
    if (TouchPageMap* map = pageMap()) {
        // A page whose entry was removed meanwhile stores nothing.
        map->change(m_props.page, [sink, index](TouchPageEntry& entry) { (sink ? entry.sinkIndex : entry.sourceIndex) = index; });
    }
}

// Compares with the members taken at the last build, not with the old props, since the same page
// object may have been changed in place. Elements compare by pointer and order: a replaced or
// moved element asks for a new build, one edited in place does not. Without a page or layout the
// answer is false, so such props are built anew each time.
bool UiMatrixLayout::sameBuild(const UiMatrixLayoutProps& props) const
{
    if (props.page != m_props.page || !props.page || !props.page->layout)
        return false;
    const TouchLayout& layout = *props.page->layout;
    return layout.sourcePerCount == m_sourcePerCount && layout.sinkPerCount == m_sinkPerCount && layout.sourceElements() == m_sourceElements
        && layout.sinkElements() == m_sinkElements;
}

void UiMatrixLayout::setProps(UiMatrixLayoutProps props)
{
    // Must come before the move, which replaces the page that sameBuild() compares with.
    const bool same = sameBuild(props);
    m_props = std::move(props);
    m_title->setText(m_props.title);
    if (!same) {
        initData();
        build();
        return;
    }
    // Only the mode can differ in the lists here, so the cells and edit buttons follow it and the
    // carousels keep their current pages.
    for (UiTouchMatrixButton* cell : cells())
        cell->setEditable(m_props.editable);
    m_sourceEdit->setVisible(m_props.editable);
    m_sinkEdit->setVisible(m_props.editable);
}

QList<UiTouchMatrixButton*> UiMatrixLayout::cells() const
{
    QList<UiTouchMatrixButton*> all;
    for (Carousel* carousel : {m_sourceCarousel, m_sinkCarousel}) {
        if (!carousel)
            continue;
        // Goes through the pages in order, so within each list the cells come in the order of its
        // elements.
        for (int j = 0; j < carousel->pageCount(); ++j)
            all += carousel->page(j)->findChildren<UiTouchMatrixButton*>(Qt::FindDirectChildrenOnly);
    }
    return all;
}

void UiMatrixLayout::openListEdit(bool sink)
{
    // Only in edit mode: outside it the button is gone and does nothing.
    if (!m_props.editable)
        return;
    if (m_callbacks.onListEdit)
        m_callbacks.onListEdit(sink, m_props.page);
}

void UiMatrixLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The lists already fit when the event reports the size they were built for, as with the
    // constructor's own resize, so no second build is made. A real change of size needs one,
    // because cell sides and positions are computed only in buildList().
    if (m_lists && m_lists->size() != size()) {
        build();
    }
}

} // namespace panel
