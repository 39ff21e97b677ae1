/*
 * Builds the workspace of the home page: a welcome view while there is no configuration, otherwise
 * a column with logo, page tabs and IP line beside a frame holding the current page. Notifications
 * from the home logic lead to refresh, which picks one of the two, updates the widgets and places
 * them by hand in layOut. User actions go the other way, through callbacks to the home logic or
 * the editing handlers. A missing or stale current page is put right by a deferred selection,
 * never during a refresh. The background and tints are painted from values cached by the last
 * refresh.
 */
#include "panel_app/views/home/perform_area.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/icon_preset.h"
#include "panel_app/domain/image_limits.h"
#include "panel_app/domain/layout_preset.h"
#include "panel_app/domain/touch_defaults.h"
#include "panel_app/platform/platform.h"
#include "panel_app/views/components/icon/icon_view.h"
#include "panel_app/views/components/touch/ui_matrix_layout.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "panel_app/views/guide/app_guide_step.h"
#include "panel_app/views/home/home_commands.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/home_page_callbacks.h"
#include "panel_app/views/home/page_list.h"
#include "panel_app/views/home/welcome_view.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace panel {

namespace {

// Kept for as long as the configuration is shown, at most at the size that
// covers the screen. An opaque picture is kept at three bytes a pixel, the
// same pixels as the decoder's four.
QImage decoded(const QByteArray& bytes, QSize screen)
{
    const QImage image = ImageLimits::decodeCovering(bytes, screen);
    // A picture with an alpha channel must keep its format, as RGB888 would lose the transparency.
    // For an opaque 1920 x 1080 picture the conversion saves a quarter: about 6.2 MB instead of
    // 8.3 MB.
    if (image.isNull() || image.hasAlphaChannel() || image.depth() <= 24)
        return image;
    return image.convertToFormat(QImage::Format_RGB888);
}

// A picture's size from its header, without decoding its pixels.
QSize naturalSize(const QByteArray& bytes)
{
    // An unreadable header gives an invalid size, which counts as empty; the logo then gets its
    // whole strip.
    return ImageLimits::announcedSize(bytes).value_or(QSize());
}

std::shared_ptr<TouchPage> demoPage(const QString& name, int iconIndex)
{
    auto tab = std::make_shared<TouchTab>();
    tab->name = name;
    const QList<SvgTouchIcon> icons = TouchPresets::icons().tabIcons();
    // With fewer icons than the index asks for, the tab simply goes without one.
    if (iconIndex < icons.size())
        tab->icon = TouchIcon(icons[iconIndex]);
    return std::make_shared<TouchPage>(TouchPage::Options{.tab = tab, .layout = LayoutPreset::uniform3x3()});
}

} // namespace

PerformArea::PerformArea(HomeLogic& home, QWidget* parent)
    : QWidget(parent)
    , m_home(&home)
    , m_editing(HomeEditing::of(home))
{
    setObjectName(QStringLiteral("perform-area"));
    // The whole workspace, the welcome view included.
    new AppGuideStep3(this);
    new AppGuideStep10(this);
    new AppGuideStep30(this);

    m_column = new QWidget(this);
    m_column->setObjectName(QStringLiteral("workspace-column"));
    new AppGuideStep11(m_column);
    // An empty logo to start with, so m_logo is never null: layOut moves it without a check, even
    // before a configuration has been shown.
    m_logo = new IconView(IconView::Source::image, QByteArray(), std::nullopt, std::nullopt, std::nullopt, m_column);
    m_logo->setObjectName(QStringLiteral("workspace-logo"));
    // The handlers below can outlive this widget or the home logic; the guarded pointers turn null
    // then and the call does nothing.
    QPointer<PerformArea> self(this);
    QPointer<HomeLogic> logic(&home);
    m_pageList = new PageList({
                                  .onSelected =
                                      [logic](std::shared_ptr<TouchPage> page) {
                                          if (logic)
                                              logic->onPageSelected(std::move(page));
                                      },
                                  .onEdit =
                                      [self](std::shared_ptr<TouchPage> page) {
                                          if (self && self->m_editing.onPageTabEdit)
                                              self->m_editing.onPageTabEdit(std::move(page));
                                      },
                                  .onDelete =
                                      [self](std::shared_ptr<TouchPage> page) {
                                          if (self && self->m_editing.onPageDelete)
                                              self->m_editing.onPageDelete(std::move(page));
                                      },
                                  .onOrder =
                                      [self](qsizetype from, qsizetype to) {
                                          if (self && self->m_editing.onPageOrder)
                                              self->m_editing.onPageOrder(from, to);
                                      },
                              },
        m_column);
    new AppGuideStep20(m_pageList,
        {
            .onAddPages =
                [self] {
                    if (self)
                        self->addDemoPages();
                },
            .onRemovePages =
                [self] {
                    if (self)
                        self->removeDemoPages();
                },
        });
    new AppGuideStep21(m_pageList->viewport());
    m_ip = new QLabel(m_column);
    m_ip->setObjectName(QStringLiteral("workspace-ip"));
    m_ip->setAlignment(Qt::AlignCenter);
    // Its colour and size set directly, as a style sheet would draw them:
    // a sheet loads the style-sheet style, which no other widget of the
    // panel's screen needs.
    QPalette ipPalette = m_ip->palette();
    ipPalette.setColor(QPalette::WindowText, Qt::white);
    m_ip->setPalette(ipPalette);
    QFont ipFont = m_ip->font();
    ipFont.setPixelSize(22);
    m_ip->setFont(ipFont);

    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("workspace-page-frame"));
    new AppGuideStep12(m_frame);
    new AppGuideStep22(m_frame);
    new AppGuideStep28(m_frame);

    // All widgets that refresh and layOut touch unconditionally exist by now. The IP text has its
    // own subscription because a change of it needs only the label and the layout, not the whole
    // screen.
    home.subscribe(this, [this] { refresh(); });
    home.subscribe(HomeLogic::currentIpTag, this, [this] { refreshIpLine(); });
    // Fills the widgets from the present state without waiting for the first notification.
    refresh();
}

void PerformArea::refresh()
{
    const AppLogic* state = m_home ? m_home->state() : nullptr;
    if (!state || !m_home)
        return;
    if (!state->config())
        showWelcome();
    else
        showConfiguration();
    // Comes after the widgets are updated, since a view created just now has no geometry yet. The
    // repaint is asked for separately: a new background or tint changes no widget's size.
    layOut();
    update();
}

// Selects the given page, or none for null, once control is back in the event loop. Selecting
// during a refresh could start another refresh in the middle of it. While one repair waits,
// further requests are dropped, so the first one counts.
void PerformArea::repairCurrentPage(std::shared_ptr<TouchPage> page)
{
    if (m_repairPending)
        return;
    m_repairPending = true;
    // After this frame: never select while building.
    QPointer<PerformArea> self(this);
    // The page is held weakly, so it may be gone when the timer fires. A null lock alone could not
    // tell that from a wish to select nothing, hence the separate flag: a vanished page cancels
    // the repair, an intended null goes through.
    QTimer::singleShot(0, this, [self, weak = std::weak_ptr<TouchPage>(page), none = !page] {
        if (!self)
            return;
        // Cleared before selecting, so a refresh caused by the selection can ask for another
        // repair.
        self->m_repairPending = false;
        std::shared_ptr<TouchPage> chosen = weak.lock();
        if (!self->m_home || (!chosen && !none))
            return;
        self->m_home->onPageSelected(std::move(chosen));
    });
}

void PerformArea::showWelcome()
{
    // Without a configuration no page may stay selected.
    if (m_home->currentPage())
        repairCurrentPage(nullptr);
    m_column->hide();
    m_frame->hide();
    if (!m_welcome) {
        m_welcome = new WelcomeView(*m_home, this);
        m_welcome->setGeometry(rect());
    }
    m_welcome->show();
    // Frees the picture; with the bytes cleared too, the next configuration's background is
    // decoded afresh.
    m_background = QImage();
    m_backgroundBytes.clear();
}

void PerformArea::showConfiguration()
{
    if (m_welcome) {
        // Hidden at once but deleted from the event loop, as one of the view's own handlers may
        // still be running further up the call stack.
        m_welcome->hide();
        m_welcome->deleteLater();
        m_welcome = nullptr;
    }
    const AppLogic* state = m_home ? m_home->state() : nullptr;
    const std::shared_ptr<TouchConfig> config = state->config();
    const std::shared_ptr<TouchPage>& current = m_home->currentPage();
    // The repair comes later, so the rest of this pass still works with the old selection, which
    // may be null or a page no longer in the list.
    if (!current || !config->pages.contains(current))
        repairCurrentPage(config->pages.isEmpty() ? nullptr : config->pages.first());

    // The weak pointer recognises the configuration without keeping it alive. The flag is set only
    // when a different one appears, so ordinary refreshes do not lead to a heap trim.
    if (m_shownConfig.lock() != config) {
        m_shownConfig = config;
        m_releaseAfterPaint = true;
    }

    // Background and tint.
    const TouchBackground background = config->background.value_or(TouchBackground());
    const QByteArray bytes = background.image();
    // Decoding is costly, so the cached picture is reused unless the bytes differ or its presence
    // disagrees with theirs.
    if (bytes != m_backgroundBytes || m_background.isNull() != bytes.isEmpty()) {
        m_backgroundBytes = bytes;
        const QScreen* shown = screen();
        // The limit is in device pixels: a screen of 960 x 540 at ratio 2 asks for 1920 x 1080.
        // Without a screen an empty size is passed.
        m_background = decoded(bytes, shown ? (QSizeF(shown->size()) * shown->devicePixelRatio()).toSize() : QSize());
    }
    m_tint = background.overlayOpacity();

    // Logo.
    const QByteArray logo = config->logo.value_or(TouchDefaults::logoImageBytes());
    if (logo != m_logoBytes) {
        m_logoBytes = logo;
        // Fitted into the logo's strip with its own proportions.
        const QSizeF natural = naturalSize(logo);
        // In a strip of 200 x 80, for example, a 400 x 100 logo becomes 200 x 50.
        const QSizeF box
            = natural.isEmpty() ? QSizeF(columnWidth - 20, logoHeight) : natural.scaled(QSizeF(columnWidth - 20, logoHeight), Qt::KeepAspectRatio);
        // The fitted size is given at construction, so a new logo means a new widget; it must be
        // shown explicitly because its parent may already be visible.
        auto* replacement = new IconView(IconView::Source::image, logo, box.width(), box.height(), std::nullopt, m_column);
        replacement->setMaxPixels(ImageLimits::maxPicturePixels);
        replacement->setObjectName(QStringLiteral("workspace-logo"));
        m_logo->deleteLater();
        m_logo = replacement;
        m_logo->show();
        layOut();
    }

    m_pageList->setProps({.pages = config->pages, .current = current, .editable = state->editable()});
    m_column->show();
    m_frame->show();
    refreshPage();
    refreshIpLine();
}

// Puts the current page into the frame through either m_matrix or m_grid and disposes of the
// other, so at most one is in use. The grid view is kept from page to page and only gets new
// props; the matrix view is kept only for the same page. No page at all means a grid without a
// layout. The home logic and its state must exist, which refresh checks beforehand.
void PerformArea::refreshPage()
{
    const AppLogic* state = m_home ? m_home->state() : nullptr;
    const std::shared_ptr<TouchPage> page = m_home->currentPage();
    const bool editable = state->editable();
    const bool matrix = page && page->layout && page->layout->type == TouchLayoutPositionType::matrix;
    QPointer<HomeLogic> logic = m_home;
    QPointer<PerformArea> self(this);
    // Only a newly created view receives these callbacks. A view that is kept gets new props
    // alone, so the handlers must look up what they need when called and not rely on the state of
    // this refresh.
    TouchPageCallbacks callbacks = homePageCallbacks(*m_home);
    callbacks.onTitleTap = [logic] {
        if (logic)
            logic->commands().onTitleTap();
    };
    callbacks.onListEdit = [self](bool sinks, const std::shared_ptr<TouchPage>& edited) {
        if (self && self->m_editing.onListEdit)
            self->m_editing.onListEdit(sinks, edited);
    };
    const QString title = page ? page->friendlyName : QString();
    if (matrix) {
        if (m_grid) {
            m_grid->deleteLater();
            m_grid->hide();
            m_grid = nullptr;
        }
        UiMatrixLayoutProps props{.page = page, .title = title, .editable = editable};
        if (m_matrix && m_matrix->props().page == page) {
            m_matrix->setProps(props);
        } else {
            if (m_matrix) {
                m_matrix->hide();
                m_matrix->deleteLater();
            }
            m_matrix = new UiMatrixLayout(props, callbacks, m_frame);
            m_matrix->setObjectName(QStringLiteral("workspace-matrix-page"));
            m_matrix->show();
        }
        return;
    }
    if (m_matrix) {
        m_matrix->hide();
        m_matrix->deleteLater();
        m_matrix = nullptr;
    }
    // Whether pasting is possible is asked anew on each refresh; without a handler it counts as
    // not possible.
    UiTouchLayoutProps props{
        .layout = page ? page->layout : nullptr,
        .title = title,
        .editable = editable,
        .pasteEnabled = m_editing.buttonPasteEnabled ? m_editing.buttonPasteEnabled() : false,
    };
    if (m_grid) {
        m_grid->setProps(props);
    } else {
        m_grid = new UiTouchLayout(props, callbacks, m_frame);
        m_grid->setObjectName(QStringLiteral("workspace-grid-page"));
        m_grid->show();
    }
}

// Shows the address only on the panel, with a configuration, outside edit mode and when there is
// text. It ends with layOut because the page list gives up height to the line.
void PerformArea::refreshIpLine()
{
    const AppLogic* state = m_home ? m_home->state() : nullptr;
    const bool shown = Platform::isPanel() && state && state->config() && !state->editable() && m_home && !m_home->ipText().isEmpty();
    m_ip->setVisible(shown);
    if (shown)
        m_ip->setText(m_home->ipText());
    layOut();
}

// With a column of 200 and a margin of 10, for example, an area 1000 wide gives a frame at x 210,
// 780 wide. An area too small for the margins gives a size of 0, never a negative one.
QRect PerformArea::pageFrameRect(QSize area)
{
    return {columnWidth + frameMargin, frameMargin, std::max(0, area.width() - columnWidth - 2 * frameMargin),
        std::max(0, area.height() - 2 * frameMargin)};
}

// The list starts 25 below the logo strip and ends above the IP line. With a strip of 100 and a
// line of 40, for example, a height of 800 leaves 635 from y 125.
QRect PerformArea::pageListRect(QSize area, bool ipLine)
{
    const int ipHeight = ipLine ? ipLineHeight : 0;
    const int listTop = logoHeight + 25;
    return {0, listTop, columnWidth, std::max(0, area.height() - listTop - ipHeight)};
}

// No layout manager is involved, so any change that affects a size or creates a view has to end up
// here. It depends only on the present sizes and visibility and can be repeated freely.
void PerformArea::layOut()
{
    if (m_welcome)
        m_welcome->setGeometry(rect());
    m_column->setGeometry(0, 0, columnWidth, height());
    // The logo keeps its fitted size, centred at the bottom of its box.
    m_logo->move((columnWidth - m_logo->width()) / 2, logoHeight - m_logo->height());
    m_pageList->setGeometry(pageListRect(size(), m_ip->isVisible()));
    m_ip->setGeometry(0, height() - ipLineHeight, columnWidth, ipLineHeight);
    m_frame->setGeometry(pageFrameRect(size()));
    // The page views are children of the frame, so they take its own rectangle, which starts at 0,
    // 0, and not its geometry within this widget.
    if (m_grid)
        m_grid->setGeometry(m_frame->rect());
    if (m_matrix)
        m_matrix->setGeometry(m_frame->rect());
}

void PerformArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void PerformArea::paintEvent(QPaintEvent*)
{
    const AppLogic* state = m_home ? m_home->state() : nullptr;
    // Behind the welcome view nothing is painted.
    if (!state || !state->config())
        return;
    QPainter painter(this);
    if (!m_background.isNull()) {
        // Cover the whole area, cropped, the aspect kept.
        const QSize scaled = m_background.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_background);
    }
    QColor tint(0, 0, 0);
    // The opacity comes from the configuration, so it is brought into the range 0 to 1 that a
    // colour's alpha accepts.
    tint.setAlphaF(std::clamp(m_tint, 0.0, 1.0));
    // The child widgets are drawn after this, on top of the tint. The margins around the frame
    // show the picture untinted.
    painter.fillRect(m_column->geometry(), tint);
    painter.fillRect(m_frame->geometry(), tint);
    if (m_releaseAfterPaint) {
        // Cleared first, so later repaints of the same configuration do not trim again. The timer
        // lets this paint finish before the heap is walked.
        m_releaseAfterPaint = false;
        // Reading a configuration and building its screen leave much of the
        // heap free in small pieces that the allocator keeps; once the screen
        // is up, the whole pages among them go back to the system.
        QTimer::singleShot(0, this, [] {
#ifdef __GLIBC__
            malloc_trim(0);
#endif
        });
    }
}

void PerformArea::addDemoPages()
{
    AppLogic* state = m_home ? m_home->state() : nullptr;
    if (!state || !state->config() || !m_home)
        return;
    // Both pages go to the end of the list, where removeDemoPages looks for them.
    state->config()->editPages([](QList<std::shared_ptr<TouchPage>>& pages) {
        pages << demoPage(QStringLiteral("Layout 2"), 1) << demoPage(QStringLiteral("Layout 3"), 2);
        return true;
    });
}

void PerformArea::removeDemoPages()
{
    AppLogic* state = m_home ? m_home->state() : nullptr;
    if (!state || !state->config() || !m_home)
        return;
    state->config()->editPages([](QList<std::shared_ptr<TouchPage>>& pages) {
        // Goes by position, not by identity: the last two pages are taken, so the number and place
        // must match what addDemoPages appends. A shorter list is simply emptied.
        for (int i = 0; i < 2 && !pages.isEmpty(); ++i)
            pages.removeLast();
        return true;
    });
}

} // namespace panel
