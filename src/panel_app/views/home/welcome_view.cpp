/*
 * Shows either a desktop start page or a panel notice, chosen once from the platform when the view
 * is built; nothing here rebuilds it later. Both are made of small local widgets that hold a
 * callback and run it on a left-button release. The callbacks reach the application through
 * HomeLogic and its commands, and hold it in a QPointer, so a click after the logic has been
 * destroyed does nothing. Nested box layouts place the content, with stretches at both ends to
 * keep it centred.
 */
#include "panel_app/views/home/welcome_view.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/views/components/icon/icon_view.h"
#include "panel_app/views/components/icon/ui_icon.h"
#include "panel_app/views/home/home_commands.h"
#include "panel_app/views/home/home_logic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace panel {

namespace {

// Dark grey as CSS names it: it still reads on the dark ground (6.8 : 1 on #212121).
const QColor darkGrey(0xA9, 0xA9, 0xA9);

// Takes the colour by value, so setting the alpha leaves the caller's colour as it was.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// A flat text button of the start page: the glyph, then the label, both in
// the theme's colour; the label dims while the pointer is over it.
class WelcomeLink : public QWidget {
public:
    WelcomeLink(const QString& glyph, const QString& text, std::function<void()> action)
        : m_action(std::move(action))
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 6, 0, 6);
        layout->setSpacing(8);
        m_icon = UiIcon::svg(glyph, {.width = 24, .height = 24});
        m_label = new QLabel(text);
        layout->addWidget(m_icon);
        layout->addWidget(m_label);
        layout->addStretch(1);
        // Icon and label must both exist by now, because restyle() writes to them without a check.
        restyle(false);
        // The view may stand while the theme changes (a reset, the tour's
        // end): its colours follow at once, not at the next hover.
        connect(&Theme::current(), &Theme::changed, this, [this] { restyle(underMouse()); });
    }

protected:
    void enterEvent(QEnterEvent*) override { restyle(true); }
    void leaveEvent(QEvent*) override { restyle(false); }
    // Qt sends the release to the widget that took the press, even when the pointer has been
    // dragged away. The rect test turns such a drag into a cancelled click.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
            m_action();
    }

private:
    // Reads the theme at each call instead of keeping a colour, so hover and theme changes share
    // one path. The icon keeps an alpha of 0.78; the label goes from 0.92 down to the same 0.78
    // under the pointer.
    void restyle(bool hovered)
    {
        const QColor primary = Theme::current().primaryColor();
        m_icon->setColor(withAlpha(primary, 0.78));
        const QColor color = withAlpha(primary, hovered ? 0.78 : 0.92);
        // HexArgb keeps the alpha in the colour's name. The plain name would drop it, and the
        // label would look the same hovered or not.
        m_label->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; background: transparent;").arg(color.name(QColor::HexArgb)));
    }

    std::function<void()> m_action;
    IconView* m_icon = nullptr;
    QLabel* m_label = nullptr;
};

// The panel's empty-configuration icon, which counts the debug tool's taps.
class TapIcon : public QWidget {
public:
    explicit TapIcon(std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        IconView* icon = UiIcon::svg(QStringLiteral("file-empty"), {.color = darkGrey});
        // Lets the mouse pass through the icon, so the release arrives at this widget itself.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(icon);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The style must end with a semicolon, since the background rule is appended straight after it.
// The label has no parent until a layout takes it.
QLabel* label(const QString& text, const QString& style)
{
    auto* result = new QLabel(text);
    result->setStyleSheet(style + QStringLiteral(" background: transparent;"));
    return result;
}

} // namespace

WelcomeView::WelcomeView(HomeLogic& home, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("welcome-view"));
    if (Platform::isDesktop())
        buildDesktop(home);
    else
        buildPanel(home);
}

void WelcomeView::buildDesktop(HomeLogic& home)
{
    QPointer<HomeLogic> logic(&home);
    QPointer<WelcomeView> self(this);
    const AppLogic* state = home.state();
    // Without an application state the page still builds and falls back to the fixed name. The
    // name is read once, here.
    const QString appName = state ? state->appInfo().appName : QStringLiteral("Velmora Touch");

    auto* row = new QHBoxLayout(this);
    row->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addStretch(1);
    left->addWidget(label(QStringLiteral("Welcome to"), QStringLiteral("color: rgba(255,255,255,0.6); font-size: 30px;")));
    QLabel* name = label(appName, QStringLiteral("color: white; font-size: 48px; font-weight: bold;"));
    name->setObjectName(QStringLiteral("welcome-app-name"));
    left->addWidget(name);
    left->addSpacing(50);
    left->addWidget(
        label(QStringLiteral("Getting Started:\n"), QStringLiteral("color: white; font-size: 18px; font-weight: bold; font-style: italic;")));
    auto* create = new WelcomeLink(QStringLiteral("icon-new-config"), QStringLiteral("Create a new configuration"), [logic] {
        if (logic)
            logic->commands().onConfigurationNew();
    });
    create->setObjectName(QStringLiteral("welcome-new"));
    auto* load = new WelcomeLink(QStringLiteral("icon-new-open"), QStringLiteral("Load an existing configuration"), [logic] {
        // The handler does not wait for the load: its result goes to detach() and the click
        // returns.
        if (logic)
            detach(logic->commands().onConfigurationLoad());
    });
    load->setObjectName(QStringLiteral("welcome-load"));
    // The tour is given this view as well as being started through the logic, so both pointers
    // must still be alive.
    auto* tour = new WelcomeLink(QStringLiteral("icon-support"), QStringLiteral("Open user tutorial"), [logic, self] {
        if (logic && self)
            logic->commands().startUsageGuide(self);
    });
    tour->setObjectName(QStringLiteral("welcome-tour"));
    left->addWidget(create);
    left->addWidget(load);
    left->addWidget(tour);
    left->addStretch(1);
    row->addLayout(left);
    row->addSpacing(60);
    auto* right = new QVBoxLayout;
    right->addStretch(1);
    // Lowers the picture against the text on the left. The stretches above and below are equal: in
    // a column 900 high, 150 of space and a 150 picture leave 300 for each, so the picture runs
    // from 450 to 600 and its top edge sits at the middle.
    right->addSpacing(150);
    right->addWidget(UiIcon::svg(QStringLiteral("default-config"), {.color = darkGrey, .width = 150, .height = 150}));
    right->addStretch(1);
    row->addLayout(right);
    row->addStretch(1);
}

void WelcomeView::buildPanel(HomeLogic& home)
{
    QPointer<HomeLogic> logic(&home);
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    // The count of taps is not kept here; each left-button release is passed on to the commands.
    auto* icon = new TapIcon([logic] {
        if (logic)
            logic->commands().onEmptyIconTap();
    });
    icon->setObjectName(QStringLiteral("welcome-empty-icon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(36);
    QLabel* text
        = label(QStringLiteral("Configuration is empty."), QStringLiteral("color: %1; font-size: 20px; font-weight: 600;").arg(darkGrey.name()));
    text->setObjectName(QStringLiteral("welcome-empty-text"));
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

} // namespace panel
