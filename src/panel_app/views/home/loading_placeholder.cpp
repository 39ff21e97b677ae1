#include "panel_app/views/home/loading_placeholder.h"

#include "panel_app/platform/core/assets.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/drag_area.h"
#include "panel_app/platform/ui/loading_animation.h"
#include "panel_app/views/components/icon/icon_view.h"
#include "panel_app/views/components/internal/loading.h"
#include "panel_app/views/components/others/ui_button.h"
#include "panel_app/views/home/desktop_geometry.h"

#include <QPainter>

namespace panel {

namespace {

constexpr int workspaceCardCount = 1 + 7 + 1 + 9; // logo, tabs, title, grid
constexpr int frameCardCount = 1 + 2 + 5;         // sidebar tile and buttons, toolbar
const QColor ground(0x21, 0x21, 0x21);

// White at 8/255 laid over the ground, as one opaque colour: an opaque fill
// is a plain memory fill, where a translucent one blends every pixel.
constexpr int overGround(int base, int alpha)
{
    return (255 * alpha + base * (255 - alpha) + 127) / 255;
}
const QColor lighter(overGround(0x21, 8), overGround(0x21, 8), overGround(0x21, 8)); // faintly lighter than the ground

// The logo box of the title bar: 218 wide with a 5 px margin inside it, the
// logo centred in what the margin leaves, as in the window frame.
constexpr int logoBoxWidth = 218;
constexpr int logoMargin = 5;

QWidget* logoBox(QWidget* parent)
{
    auto* area = new DragArea(parent);
    area->setObjectName(QStringLiteral("loading-logo"));
    const std::optional<QByteArray> logo = Assets::read(QStringLiteral("assets/images/logo.png"));
    auto* image = new IconView(IconView::Source::image, logo.value_or(QByteArray()), 122, 25, std::nullopt, area);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setGeometry(logoMargin + (logoBoxWidth - 2 * logoMargin - 122) / 2,
        logoMargin + (DesktopGeometry::titleBarHeight - 2 * logoMargin - 25) / 2, 122, 25);
    return area;
}

} // namespace

LoadingPlaceholder::LoadingPlaceholder(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loading-placeholder"));
    // Every pixel is painted opaque: what lies below is not painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_workspace = new QWidget(this);
    m_workspace->setObjectName(QStringLiteral("loading-workspace"));
    // The workspace's cards lie on its two lighter areas, the frame's on the ground.
    for (int i = 0; i < workspaceCardCount; ++i) {
        m_workspaceCards << new Loading(std::nullopt, {}, m_workspace);
        m_workspaceCards.last()->setGround(lighter);
    }
    if (Platform::isDesktop()) {
        for (int i = 0; i < frameCardCount; ++i) {
            m_frameCards << new Loading(std::nullopt, {}, this);
            m_frameCards.last()->setGround(ground);
        }
        m_logoArea = static_cast<DragArea*>(logoBox(this));
        m_dragArea = new DragArea(this);
        m_dragArea->setObjectName(QStringLiteral("loading-drag-area"));
        // Closes at once: the window frame's question waits for the loaded screens.
        m_close = UiButton::icon([this] { window()->close(); }, QStringLiteral("windows-icon-close"),
            {.height = 36, .key = QStringLiteral("loading-close"), .minWidth = 36, .size = 24});
        m_close->setParent(this);
    }
    m_animation = new LoadingAnimation(100, Qt::white, this);
    m_animation->setObjectName(QStringLiteral("loading-animation"));
}

QList<Loading*> LoadingPlaceholder::cards() const
{
    return m_workspaceCards + m_frameCards;
}

void LoadingPlaceholder::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (Platform::isDesktop()) {
        layOutDesktop();
        layOutWorkspace(DesktopGeometry::canvasRect(size()));
    } else {
        layOutWorkspace(rect());
    }
    m_animation->move(rect().center() - QPoint(50, 50));
    m_animation->raise();
}

void LoadingPlaceholder::layOutWorkspace(QRect area)
{
    m_workspace->setGeometry(area);
    const int height = area.height();
    const int width = area.width();
    int index = 0;
    // Left column, 320 wide, 20 px padding: the logo card, then seven tabs.
    m_workspaceCards[index++]->setGeometry(20, 20 + 45, 320 - 40, 80);
    int top = 20 + 45 + 80 + 40;
    for (int i = 0; i < 7; ++i, top += 65 + 10)
        m_workspaceCards[index++]->setGeometry(20, top, 320 - 40, 65);
    // The page frame: the rest, 20 px in from every side.
    const QRect frame(320 + 20, 20, width - 320 - 40, height - 40);
    m_workspaceCards[index++]->setGeometry(frame.left() + 87, frame.top() + 47, frame.width() - 2 * 87, 50);
    const QRect grid(frame.left() + 72, frame.top() + 47 + 50 + 32, frame.width() - 2 * 72, frame.height() - 47 - 50 - 2 * 32);
    const int cellWidth = grid.width() / 3;
    const int cellHeight = grid.height() / 3;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRect cell(grid.left() + column * cellWidth, grid.top() + row * cellHeight, cellWidth, cellHeight);
            m_workspaceCards[index++]->setGeometry(cell.adjusted(15, 15, -15, -15));
        }
    }
}

void LoadingPlaceholder::layOutDesktop()
{
    int index = 0;
    // Sidebar: the tile, then two buttons at the bottom, 18 px below each.
    const QRect sidebar = DesktopGeometry::sidebarRect(size());
    m_frameCards[index++]->setGeometry(sidebar.left(), sidebar.top(), sidebar.width(), 81);
    const int buttonLeft = sidebar.left() + (sidebar.width() - 44) / 2;
    m_frameCards[index++]->setGeometry(buttonLeft, sidebar.bottom() + 1 - 18 - 44 - 18 - 44, 44, 44);
    m_frameCards[index++]->setGeometry(buttonLeft, sidebar.bottom() + 1 - 18 - 44, 44, 44);
    // Title bar: logo box, five toolbar cards, the drag area, the close button.
    m_logoArea->setGeometry(0, 0, logoBoxWidth, DesktopGeometry::titleBarHeight);
    // The toolbar's row starts 10 px after the logo box.
    int left = logoBoxWidth + 10;
    for (int i = 0; i < 5; ++i, left += 36 + 20)
        m_frameCards[index++]->setGeometry(left, (DesktopGeometry::titleBarHeight - 36) / 2, 36, 36);
    const int closeLeft = width() - 17 - m_close->width();
    m_dragArea->setGeometry(left, 0, std::max(0, closeLeft - left), DesktopGeometry::titleBarHeight);
    m_close->move(closeLeft, (DesktopGeometry::titleBarHeight - m_close->height()) / 2);
}

void LoadingPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = Platform::isDesktop() ? DesktopGeometry::canvasRect(size()) : rect();
    const QRect column(area.left(), area.top(), 320, area.height());
    const QRect page(area.left() + 340, area.top() + 20, area.width() - 360, area.height() - 40);
    // Each pixel filled once: the ground only around the two lighter areas.
    for (const QRect& part : QRegion(rect()).subtracted(column).subtracted(page))
        painter.fillRect(part, ground);
    painter.fillRect(column, lighter);
    painter.fillRect(page, lighter);
}

} // namespace panel
