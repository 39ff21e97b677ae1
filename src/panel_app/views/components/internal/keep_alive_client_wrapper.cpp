/*
 * Marks a page by putting it in a plain widget with a dynamic property, which wantsKeepAlive()
 * reads back; a null page or one without the property gives false.
 */
#include "panel_app/views/components/internal/keep_alive_client_wrapper.h"

#include <QVBoxLayout>
#include <QWidget>

namespace panel {

namespace {
constexpr const char* keepAliveProperty = "panelKeepAlive";
} // namespace

QWidget* keepAliveClientWrapper(QWidget* child)
{
    auto* wrapper = new QWidget;
    wrapper->setProperty(keepAliveProperty, true);
    auto* layout = new QVBoxLayout(wrapper);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    return wrapper;
}

bool wantsKeepAlive(const QWidget* page)
{
    return page && page->property(keepAliveProperty).toBool();
}

} // namespace panel
