/*
 * Builds the root widget and sets application-wide defaults on the way: locale, font, palette and
 * primary colour. The home page goes into the guide's host, and that into the overlay host, which
 * fills this view. Loading starts when the home page asks for it, not during construction.
 */
#include "panel_app/app/root/app_view.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/application_theme.h"
#include "panel_app/app/root/app_loading.h"
#include "panel_app/domain/theme_data.h"
#include "panel_app/domain/touch_defaults.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/views/guide/guide.h"
#include "panel_app/views/home/home_page.h"

#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace panel {

AppView::AppView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("app-view"));
    setWindowTitle(hasApp() ? app().appInfo().appName : QStringLiteral("Velmora Touch"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The theme is applied before the child widgets below are made, so they are created with its
    // font and palette already in place.
    const ThemeData theme = makeThemeData(TouchDefaults::theme().color);
    ApplicationTheme::apply(theme);
    Theme::current().setPrimaryColor(QColor::fromRgba(theme.primaryColor));
    // Painted, not styled: a style sheet here would put every widget below
    // it under the style sheet style, restyled whenever one is added.
    m_ground = QColor::fromRgba(theme.scaffoldBackgroundColor);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_host = new OverlayHost(this);
    layout->addWidget(m_host);
    m_home = new HomePage;
    // A signal handler cannot await the load, so its task is detached. With this view as context,
    // the connection ends when the view is destroyed.
    connect(m_home, &HomePage::loadWanted, this, [] { detach(loadApplication()); });
    m_host->setContent(Guide::app(m_home));
}

void AppView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_ground);
}

} // namespace panel
