/*
 * Builds the designer's window as hand-placed layers over a scrolling canvas: add panel, tool
 * menu, sidebar, version bubble, title bar and busy veil. On the panel platform there is just the
 * canvas. Clicks go out to HomeCommands, HomeLogic or the editing callbacks, and changes come back
 * through the subscription, which calls refresh(). That reads the state afresh, sets what is
 * enabled and visible, starts the slides and ends in layOut(), which also runs on resize. The
 * builders must run before the first refresh(), because it uses their widgets without checking
 * them.
 */
#include "panel_app/views/home/window_view.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/platform/core/assets.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/drag_area.h"
#include "panel_app/platform/ui/frameless_window.h"
#include "panel_app/platform/ui/loading_animation.h"
#include "panel_app/platform/ui/speech_bubble.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/views/components/icon/icon_view.h"
#include "panel_app/views/components/internal/scroll_area.h"
#include "panel_app/views/components/others/button_tile.h"
#include "panel_app/views/components/others/ui_button.h"
#include "panel_app/views/guide/app_guide_step.h"
#include "panel_app/views/home/desktop_geometry.h"
#include "panel_app/views/home/home_commands.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/perform_area.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace panel {

namespace {

constexpr auto slideTime = 150ms;
const QColor frameColor(0x2B, 0x2B, 0x2B);
const QColor menuColor(0x3A, 0x3A, 0x3A);
// Dark enough for the tiles' grey icons and labels to read (4.7 : 1).
const QColor addPanelColor(0x31, 0x31, 0x31);

// A layer that takes every press on it and hands it to `onTap`.
class Shield : public QWidget {
public:
    // An empty onTap is allowed: the layer then just swallows input, as the busy veil does.
    Shield(QString name, std::function<void()> onTap, QWidget* parent, QColor fill = Qt::transparent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
        , m_fill(fill)
    {
        setObjectName(std::move(name));
    }

protected:
    // A plain QWidget ignores mouse presses, and Qt then offers them to the parent. Accepting
    // keeps them from travelling up to the window view.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    // Acts for whichever mouse button is released, and does not look at where the pointer is by
    // then.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (m_onTap)
            m_onTap();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
    void paintEvent(QPaintEvent*) override
    {
        // With a fully transparent fill there is nothing to draw, and the layers below stay
        // visible.
        if (m_fill.alpha() == 0)
            return;
        QPainter(this).fillRect(rect(), m_fill);
    }

private:
    std::function<void()> m_onTap;
    QColor m_fill;
};

// A plain box painted in one colour.
class Panel : public QWidget {
public:
    // A radius of 0 gives square corners, as for the bars and dividers; the tool menu passes 10.
    Panel(QString name, QColor fill, QWidget* parent, int radius = 0)
        : QWidget(parent)
        , m_fill(fill)
        , m_radius(radius)
    {
        setObjectName(std::move(name));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(rect(), m_radius, m_radius);
    }

private:
    QColor m_fill;
    int m_radius;
};

// A file that cannot be read yields an image with empty data, so the window is still built. An
// unset width, height or colour is handed on as unset.
IconView* assetImage(const QString& path, std::optional<double> width, std::optional<double> height, std::optional<QColor> color, QWidget* parent)
{
    auto* image = new IconView(IconView::Source::image, Assets::read(path).value_or(QByteArray()), width, height, std::move(color), parent);
    // The program's own pictures, not icons.
    image->setMaxPixels(ImageLimits::maxPicturePixels);
    // The pictures sit inside drag areas; letting the mouse through means a press on the logo
    // reaches the area that drags the window.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    return image;
}

QLabel* groupTitle(const QString& text)
{
    auto* title = new QLabel(text);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-weight: 600; background: transparent;"));
    return title;
}

} // namespace

WindowView::WindowView(HomeLogic& home, QWidget* parent)
    : QWidget(parent)
    , m_home(&home)
    , m_editing(HomeEditing::of(home))
{
    setObjectName(QStringLiteral("window-view"));
    // Created without a parent; the scroll area made in either branch below is given it to show.
    m_performArea = new PerformArea(home);
    if (Platform::isPanel()) {
        // The panel's screen is the workspace's own size; a larger one (the
        // panel role on a desktop screen) shows it centred on the page ground.
        m_canvas = new ScrollArea(m_performArea, DesktopGeometry::canvasSize, this);
        m_canvas->setObjectName(QStringLiteral("window-canvas"));
        // The early return leaves the title bar, sidebar, shields and other desktop layers
        // unbuilt. This is why refresh() and layOut() test for the panel before they touch
        // anything but the canvas.
        home.subscribe(this, [this] { refresh(); });
        return;
    }
    // The whole frame, for the tour's last step.
    QPointer<HomeLogic> logic(&home);
    new AppGuideStep35(this, {.onFinish = [logic] {
        if (logic)
            logic->commands().exitUsageGuide();
    }});

    m_canvas = new ScrollArea(m_performArea, DesktopGeometry::canvasSize, this);
    m_canvas->setObjectName(QStringLiteral("window-canvas"));
    // Pressing beside the open add panel closes it. The call is the same one the sidebar's add
    // tile makes; it can mean "close" here because refresh() shows this shield just while the
    // panel is visible.
    m_addShield = new Shield(
        QStringLiteral("add-panel-shield"),
        [this] {
            if (m_editing.onAddButtonTap)
                m_editing.onAddButtonTap(std::nullopt);
        },
        this);
    // Works like the shield above, but for the tool menu: showSetting() is also what the
    // Management button calls, and this shield is visible just while the menu is.
    m_menuShield = new Shield(
        QStringLiteral("menu-shield"),
        [logic] {
            if (logic)
                logic->commands().showSetting();
        },
        this);
    buildAddPanel();
    buildMenu();
    buildSidebar();
    m_bubble = new SpeechBubble(QString(), this);
    m_bubble->setObjectName(QStringLiteral("version-bubble"));
    buildTitleBar();

    // Has no tap action, so clicks end here while work is going on. Its black at alpha 140 of 255
    // dims the window by a little over half.
    m_veil = new Shield(QStringLiteral("busy-veil"), {}, this, QColor(0, 0, 0, 140));
    auto* spinner = new LoadingAnimation(80, Qt::white, m_veil);
    spinner->setObjectName(QStringLiteral("busy-animation"));
    auto* veilLayout = new QVBoxLayout(m_veil);
    veilLayout->addWidget(spinner, 0, Qt::AlignCenter);

    // Subscribed after the builders, so a notification cannot reach refresh() while widgets it
    // needs are still missing.
    home.subscribe(this, [this] { refresh(); });
    // Follows the window's state however it changes (a double click, the system).
    if (FramelessWindow* frame = FramelessWindow::of(this))
        connect(frame, &FramelessWindow::maximizedChanged, this, &WindowView::onMaximizedChanged);
    // Sets the first enabled states, visibility and positions without waiting for a change to be
    // announced.
    refresh();
}

bool WindowView::hasConfig() const
{
    const AppLogic* state = m_home ? m_home->state() : nullptr;
    return state && state->config();
}

// False in preview as well as without a configuration; hasConfig() stays true in preview. The
// toolbar needs this difference.
bool WindowView::canEdit() const
{
    const AppLogic* state = m_home ? m_home->state() : nullptr;
    return state && state->config() && state->editable();
}

// Wraps an action so that an open add panel is closed first. The visibility test matters: the same
// call made while the panel is hidden is how the sidebar opens it. The action runs even if the
// view is gone, so it has to guard its own pointers, as the callers' lambdas do.
std::function<void()> WindowView::dismissAndCall(std::function<void()> action)
{
    QPointer<WindowView> self(this);
    return [self, action = std::move(action)] {
        if (self && self->m_home && self->m_home->addPanelVisible() && self->m_editing.onAddButtonTap)
            self->m_editing.onAddButtonTap(std::nullopt);
        if (action)
            action();
    };
}

void WindowView::buildTitleBar()
{
    QPointer<HomeLogic> logic = m_home;
    m_titleBar = new Panel(QStringLiteral("title-bar"), frameColor, this);
    auto* row = new QHBoxLayout(m_titleBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_logoArea = new DragArea;
    m_logoArea->setObjectName(QStringLiteral("title-logo"));
    m_logoArea->setFixedWidth(218);
    auto* logoLayout = new QHBoxLayout(m_logoArea);
    logoLayout->setContentsMargins(5, 5, 5, 5);
    logoLayout->addWidget(assetImage(QStringLiteral("assets/images/logo.png"), 122, 25, std::nullopt, nullptr), 0, Qt::AlignCenter);
    row->addWidget(m_logoArea);

    m_toolbarBox = new QWidget;
    m_toolbarBox->setObjectName(QStringLiteral("toolbar"));
    new AppGuideStep1(m_toolbarBox);
    auto* tools = new QHBoxLayout(m_toolbarBox);
    tools->setContentsMargins(10, 0, 10, 0);
    tools->setSpacing(20);
    struct Tool {
        QString glyph;
        QString tooltip;
        QString key;
        std::function<void()> action;
    };
    // The order is relied on elsewhere. The guide steps below pick tools 0, 2 and 5, and refresh()
    // treats tool 4 as Preview and pairs its array of enabled flags with this list by index.
    // Adding, removing or moving a tool means changing those places too.
    const QList<Tool> list{
        {QStringLiteral("icon-new-config"), QStringLiteral("Create a new configuration"), QStringLiteral("tool-new"),
            [logic] {
                if (logic)
                    logic->commands().onConfigurationNew();
            }},
        {QStringLiteral("icon-new-open"), QStringLiteral("Load an existing configuration"), QStringLiteral("tool-load"),
            [logic] {
                if (logic)
                    detach(logic->commands().onConfigurationLoad());
            }},
        {QStringLiteral("icon-pad-save"), QStringLiteral("Export for Tavela"), QStringLiteral("tool-export"),
            [logic] {
                if (logic)
                    detach(logic->commands().onConfigurationSave());
            }},
        {QStringLiteral("icon-pc-save"), QStringLiteral("Export as template file"), QStringLiteral("tool-template"),
            [logic] {
                if (logic)
                    detach(logic->commands().onTemplateExport());
            }},
        {QStringLiteral("icon-new-preview"), QStringLiteral("Preview"), QStringLiteral("tool-preview"),
            [logic] {
                if (logic)
                    logic->onEditableChanged();
            }},
        {QStringLiteral("icon-device-manage"), QStringLiteral("Management"), QStringLiteral("tool-management"),
            [logic] {
                if (logic)
                    logic->commands().showSetting();
            }},
    };
    for (const Tool& tool : list) {
        ButtonBase* button = UiButton::icon(dismissAndCall(tool.action), tool.glyph, {.key = tool.key});
        button->setToolTip(tool.tooltip);
        // Added before the Preview branch, so that button keeps its index 4 although it ends up
        // inside a box of its own.
        m_toolbar << button;
        if (tool.key == QLatin1String("tool-preview")) {
            // Step 29 around the button, step 31 on it.
            auto* around = new QWidget;
            around->setObjectName(QStringLiteral("tool-preview-box"));
            auto* box = new QHBoxLayout(around);
            box->setContentsMargins(0, 0, 0, 0);
            box->addWidget(button);
            new AppGuideStep29(around, {.onToggle = [logic] {
                if (logic)
                    logic->onEditableChanged();
            }});
            new AppGuideStep31(button, {.onToggle = [logic] {
                if (logic)
                    logic->onEditableChanged();
            }});
            tools->addWidget(around);
            // The button already sits in the box just added. Adding it to the toolbar's layout as
            // well would take it out of there.
            continue;
        }
        tools->addWidget(button);
    }
    // These steps attach to finished buttons, so they come after the loop: 0 is the new
    // configuration, 2 the export, 5 the management.
    new AppGuideStep4(m_toolbar[0], {.onCreate = [logic] {
        if (logic)
            logic->commands().onConfigurationNew();
    }});
    new AppGuideStep34(m_toolbar[2]);
    new AppGuideStep32(m_toolbar[5]);
    row->addWidget(m_toolbarBox);

    m_brandArea = new DragArea;
    m_brandArea->setObjectName(QStringLiteral("title-drag-area"));
    auto* brand = new QHBoxLayout(m_brandArea);
    brand->setContentsMargins(0, 0, 50, 0);
    brand->addStretch(1);
    // Height is fixed at 35 and width left open; the tint is white at alpha 179 of 255, about 70
    // percent.
    brand->addWidget(assetImage(QStringLiteral("assets/images/VelmoraLogo.png"), std::nullopt, 35, QColor(255, 255, 255, 179), nullptr));
    // The stretch factor gives this area the spare width of the bar, which makes it the main place
    // to drag the window and pushes the window buttons to the right edge.
    row->addWidget(m_brandArea, 1);

    QPointer<WindowView> self(this);
    // The frame is looked up at each click. If there is none, the top-level window is minimized
    // directly.
    ButtonBase* minimize = UiButton::icon(
        [self] {
            if (FramelessWindow* frame = self ? FramelessWindow::of(self) : nullptr)
                frame->minimize();
            else if (self)
                self->window()->showMinimized();
        },
        QStringLiteral("windows-icon-mini"), {.height = 36, .key = QStringLiteral("window-minimize"), .minWidth = 36, .size = 24});
    // Unlike minimize, this has no fallback: without a frameless window the click does nothing.
    // The glyph given here is provisional, since refresh() sets it from the window's real state.
    m_maximize = UiButton::icon(
        [self] {
            if (FramelessWindow* frame = self ? FramelessWindow::of(self) : nullptr)
                frame->toggleMaximized();
        },
        QStringLiteral("windows-icon-max"), {.height = 36, .key = QStringLiteral("window-maximize"), .minWidth = 36, .size = 24});
    // Goes through QWidget::close(), so the window receives a close event and may still refuse it.
    m_close = UiButton::icon(
        [self] {
            if (self)
                self->window()->close();
        },
        QStringLiteral("windows-icon-close"), {.height = 36, .key = QStringLiteral("window-close"), .minWidth = 36, .size = 24});
    row->addWidget(minimize);
    row->addSpacing(4);
    row->addWidget(m_maximize);
    row->addSpacing(4);
    row->addWidget(m_close);
    row->addSpacing(17);
}

void WindowView::buildSidebar()
{
    QPointer<HomeLogic> logic = m_home;
    QPointer<WindowView> self(this);
    m_sidebar = new Panel(QStringLiteral("sidebar"), frameColor, this);
    new AppGuideStep2(m_sidebar);
    auto* column = new QVBoxLayout(m_sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Not wrapped in dismissAndCall(): with the panel open, the wrapper would make this same call
    // once to dismiss it and the tile would then make it a second time.
    m_addTile = UiButton::iconText(false, [self] {
        if (self && self->m_editing.onAddButtonTap)
            self->m_editing.onAddButtonTap(std::nullopt);
    });
    m_addTile->setObjectName(QStringLiteral("sidebar-add"));
    new AppGuideStep13(m_addTile, {.onAdd = [self] {
        if (self && self->m_editing.onAddButtonTap)
            self->m_editing.onAddButtonTap(std::nullopt);
    }});
    column->addWidget(m_addTile, 0, Qt::AlignHCenter);
    auto* divider = new Panel(QStringLiteral("sidebar-divider"), QColor(255, 255, 255, 30), nullptr);
    divider->setFixedHeight(1);
    column->addWidget(divider);
    column->addStretch(1);
    m_settings = UiButton::icon(dismissAndCall([logic] {
        if (logic)
            logic->commands().onSettingsButtonTap();
    }),
        QStringLiteral("icon-settings"), {.key = QStringLiteral("sidebar-settings")});
    new AppGuideStep33(m_settings);
    column->addWidget(m_settings, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    m_support = UiButton::icon(dismissAndCall([logic] {
        if (logic)
            logic->commands().onSupportButtonTap();
    }),
        QStringLiteral("icon-support"), {.key = QStringLiteral("sidebar-support")});
    // The version bubble depends on the pointer being over this button. The filter catches its
    // enter and leave events without the button class having to know about the bubble.
    m_support->setAttribute(Qt::WA_Hover);
    m_support->installEventFilter(this);
    column->addWidget(m_support, 0, Qt::AlignHCenter);
    column->addSpacing(27);
}

// Reports hovering to the commands, and refresh() later reads it back through supportHovered() to
// show or hide the bubble. The event is passed on to the base class and not consumed, so the
// button still handles its own hover.
bool WindowView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_support && m_home) {
        if (event->type() == QEvent::Enter)
            m_home->commands().onSupportButtonEnter();
        else if (event->type() == QEvent::Leave)
            m_home->commands().onSupportButtonExit();
    }
    return QWidget::eventFilter(watched, event);
}

void WindowView::buildAddPanel()
{
    QPointer<WindowView> self(this);
    m_addPanel = new Panel(QStringLiteral("add-panel"), addPanelColor, this);
    new AppGuideStep14(m_addPanel);
    auto* column = new QVBoxLayout(m_addPanel);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);

    auto* layouts = new QWidget;
    layouts->setObjectName(QStringLiteral("add-layout-group"));
    new AppGuideStep15(layouts);
    auto* layoutColumn = new QVBoxLayout(layouts);
    layoutColumn->setContentsMargins(0, 0, 0, 0);
    layoutColumn->addWidget(groupTitle(QStringLiteral("Select New Layout")));
    layoutColumn->addSpacing(10);
    auto* layoutGrid = new QGridLayout;
    // The position in this list becomes part of the object name and the place in a grid of two
    // columns: index 4, specific2xN, is named add-layout-4 and lands in row 2, column 0.
    const QList<TouchLayoutType> layoutTypes{TouchLayoutType::uniform2x2, TouchLayoutType::uniform3x3, TouchLayoutType::uniform3x4,
        TouchLayoutType::specific4x3, TouchLayoutType::specific2xN};
    for (qsizetype i = 0; i < layoutTypes.size(); ++i) {
        const TouchLayoutType type = layoutTypes[i];
        ButtonTile* tile = UiButton::touchLayout(
            [self, type] {
                if (self && self->m_editing.onPageAdd)
                    self->m_editing.onPageAdd(type);
            },
            type);
        tile->setObjectName(QStringLiteral("add-layout-%1").arg(i));
        // The tour asks for this one layout, so its step repeats the tile's own action with the
        // same type.
        if (type == TouchLayoutType::uniform3x3) {
            new AppGuideStep17(tile, {.onSelect = [self] {
                if (self && self->m_editing.onPageAdd)
                    self->m_editing.onPageAdd(TouchLayoutType::uniform3x3);
            }});
        }
        layoutGrid->addWidget(tile, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    layoutColumn->addLayout(layoutGrid);
    column->addWidget(layouts);

    auto* buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("add-button-group"));
    new AppGuideStep16(buttons);
    auto* buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    buttonColumn->addWidget(groupTitle(QStringLiteral("New Button")));
    buttonColumn->addSpacing(10);
    auto* buttonGrid = new QGridLayout;
    const QList<TouchButtonType> buttonTypes{TouchButtonType::setOnly, TouchButtonType::getOnly, TouchButtonType::setAndGet,
        TouchButtonType::sourceAndSink, TouchButtonType::matrix, TouchButtonType::allInOne};
    // Three columns here: index 4, matrix, goes to row 1, column 1.
    for (qsizetype i = 0; i < buttonTypes.size(); ++i) {
        const TouchButtonType type = buttonTypes[i];
        ButtonTile* tile = UiButton::touchButton(
            [self, type] {
                if (self && self->m_editing.onTouchButtonAdd)
                    self->m_editing.onTouchButtonAdd(type);
            },
            type);
        // A type without a tile is passed over, but its index is still used up. The later tiles
        // keep their names and leave a gap in the grid.
        if (!tile)
            continue;
        tile->setObjectName(QStringLiteral("add-button-%1").arg(i));
        tile->setFixedWidth(101);
        // Remembered so that refresh() can disable them while the configuration has no page to put
        // a button on. The layout tiles are not kept, as they are the way to add that first page.
        m_buttonTiles << tile;
        buttonGrid->addWidget(tile, static_cast<int>(i / 3), static_cast<int>(i % 3));
    }
    buttonColumn->addLayout(buttonGrid);
    column->addWidget(buttons);
    column->addStretch(1);
    m_addPanel->adjustSize();
}

void WindowView::buildMenu()
{
    QPointer<HomeLogic> logic = m_home;
    m_menu = new Panel(QStringLiteral("tool-menu"), menuColor, this, 10);
    auto* column = new QVBoxLayout(m_menu);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QStringList names = HomeCommands::toolNames();
    // The name serves both as the label and as the key handed to onClickToolButton(), so changing
    // a label changes what the command receives. Dividers go before each entry except the first:
    // three names give two dividers.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0) {
            auto* divider = new Panel(QStringLiteral("tool-menu-divider"), QColor(255, 255, 255, 30), nullptr);
            divider->setFixedHeight(1);
            column->addWidget(divider);
        }
        const QString name = names[i];
        ButtonBase* entry = UiButton::text(
            [logic, name] {
                if (logic)
                    logic->commands().onClickToolButton(name);
            },
            name,
            {.borderColor = Qt::transparent,
                .height = 60,
                .key = QStringLiteral("tool-menu-%1").arg(i),
                .minWidth = menuWidth,
                .textColor = Qt::white});
        column->addWidget(entry);
    }
    m_menu->setFixedWidth(menuWidth);
    // Fixes the height from the entries. layOut() moves the menu but does not size it, so this
    // must follow the last entry.
    m_menu->adjustSize();
}

// The glyph shows what a click would do. Note the close names: windows-icon-min is used here for a
// maximized window, while windows-icon-mini belongs to the minimize button.
QString WindowView::maximizeGlyph() const
{
    return window()->isMaximized() ? QStringLiteral("windows-icon-min") : QStringLiteral("windows-icon-max");
}

// Repeated reports of the same state are dropped. The argument just detects the change; the glyph
// is chosen from the window itself during refresh().
void WindowView::onMaximizedChanged(bool maximized)
{
    if (maximized == m_lastMaximized)
        return;
    m_lastMaximized = maximized;
    refresh();
}

// May be called at any time and as often as needed: it compares nothing but the two slide flags
// and sets everything else again from the current state.
void WindowView::refresh()
{
    if (!m_home)
        return;
    if (Platform::isPanel()) {
        layOut();
        return;
    }
    const AppLogic* state = m_home ? m_home->state() : nullptr;
    const bool config = hasConfig();
    const bool edit = canEdit();
    // In toolbar order. Without a configuration just the first two are on; in preview the first
    // five are on and Management is off; in edit mode all six are on.
    const bool enabled[] = {true, true, config, config, config, edit};
    for (qsizetype i = 0; i < m_toolbar.size(); ++i)
        m_toolbar[i]->setButtonEnabled(enabled[i]);
    // Preview shows the mode: pressed while the page is previewed.
    ButtonBase* preview = m_toolbar[4];
    ButtonLook look = preview->look();
    // A fresh ButtonLook supplies the normal content colour, so leaving preview restores the
    // default instead of the tint set before.
    const bool previewing = config && state && !state->editable();
    look.fill = previewing ? QColor(0, 0, 0, 90) : QColor(Qt::transparent);
    look.content = previewing ? Theme::current().primaryColor() : ButtonLook().content;
    look.radius = 6;
    preview->setLook(look);

    m_addTile->setButtonEnabled(edit);
    m_settings->setButtonEnabled(edit);
    // False in one case: a configuration is open and has no pages. With no configuration the tiles
    // stay enabled, but the add tile that opens their panel is disabled above.
    const bool pages = !state || !state->config() || !state->config()->pages.isEmpty();
    for (ButtonTile* tile : m_buttonTiles)
        tile->setButtonEnabled(pages);
    m_maximize->setIcon(maximizeGlyph(), 24);

    m_bubble->setVisible(m_home->commands().supportHovered());
    if (state) {
        // Relies on the bubble containing a label with exactly this object name. The resize
        // follows the new text, because layOut() computes the bubble's position from its height.
        auto* text = m_bubble->findChild<QLabel*>(QStringLiteral("speech-bubble-text"));
        text->setText(QStringLiteral("Version ") + state->appInfo().version);
        m_bubble->resize(m_bubble->sizeHint());
    }
    m_veil->setVisible(m_home->commands().busy());
    m_addShield->setVisible(m_home->addPanelVisible());
    m_menuShield->setVisible(m_home->commands().toolMenuVisible());

    // The slide starts just when the flag flips. refresh() runs on unrelated changes too, and
    // without this test each of them would start the animation again.
    if (m_addShown != m_home->addPanelVisible()) {
        m_addShown = m_home->addPanelVisible();
        Animation::animate(m_addPanel, "pos", QPoint(m_addShown ? DesktopGeometry::canvasLeft : addPanelHiddenLeft, DesktopGeometry::sidebarTop),
            slideTime);
    }
    if (m_menuShown != m_home->commands().toolMenuVisible()) {
        // Updated before the target is computed, since the target is chosen from this flag.
        m_menuShown = m_home->commands().toolMenuVisible();
        Animation::animate(m_menu, "pos", QPoint(menuLeft, m_menuShown ? menuShownTop : menuHiddenTop), slideTime);
    }
    layOut();
}

void WindowView::layOut()
{
    if (Platform::isPanel()) {
        m_canvas->setGeometry(rect());
        return;
    }
    const QRect canvas = DesktopGeometry::canvasRect(size());
    // The shields cover the canvas rectangle and lie below the sidebar and title bar, so the
    // buttons there stay clickable while the add panel is open. That is why those actions go
    // through dismissAndCall().
    m_canvas->setGeometry(canvas);
    m_addShield->setGeometry(canvas);
    m_menuShield->setGeometry(canvas);
    const int addHeight = height() - DesktopGeometry::sidebarTop;
    m_addPanel->resize(m_addPanel->sizeHint().width(), addHeight);
    // On the first pass the panel is put in place whatever its position. After that it is moved
    // just when it stands at one of its two resting places; an x between them means a slide is
    // under way, and a resize then leaves it alone.
    if (!m_addPanel->property("placed").toBool() || m_addPanel->x() == addPanelHiddenLeft || m_addPanel->x() == DesktopGeometry::canvasLeft) {
        m_addPanel->move(m_addShown ? DesktopGeometry::canvasLeft : addPanelHiddenLeft, DesktopGeometry::sidebarTop);
        m_addPanel->setProperty("placed", true);
    }
    // Placed once. Its two positions do not depend on the window's size, so afterwards the slide
    // alone moves it.
    if (!m_menu->property("placed").toBool()) {
        m_menu->move(menuLeft, m_menuShown ? menuShownTop : menuHiddenTop);
        m_menu->setProperty("placed", true);
    }
    m_sidebar->setGeometry(DesktopGeometry::sidebarRect(size()));
    // Keeps the bubble's lower edge 25 above the bottom of the window: with a height of 800 and a
    // bubble 40 high, y is 735 and the edge is at 775.
    m_bubble->move(57, height() - 25 - m_bubble->height());
    m_titleBar->setGeometry(DesktopGeometry::titleBarRect(size()));
    m_veil->setGeometry(rect());
    // From the bottom layer to the top.
    m_canvas->raise();
    m_addShield->raise();
    m_menuShield->raise();
    // The add panel and the menu are kept below the sidebar and the title bar, so that whatever
    // part overlaps these while sliding passes behind them.
    m_addPanel->raise();
    m_menu->raise();
    m_sidebar->raise();
    m_bubble->raise();
    m_titleBar->raise();
    // Raised last, so the veil covers the title bar and its window buttons too.
    m_veil->raise();
}

// A new size changes positions but no state, so this skips refresh(). On the panel it is also how
// the canvas comes to fill the screen, as the constructor returns there without laying out.
void WindowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

} // namespace panel
