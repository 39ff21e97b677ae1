/*
 * Keeps one program-wide colour, created on first use; setting a different one emits a signal that
 * repaints the widgets tied to it.
 */
#include "panel_app/platform/ui/theme.h"

#include <QWidget>

namespace panel {

Theme& Theme::current()
{
    static Theme theme;
    return theme;
}

void Theme::setPrimaryColor(const QColor& color)
{
    if (color.rgba() == m_primary.rgba())
        return;
    m_primary = color;
    Q_EMIT changed();
}

void Theme::repaintOnChange(QWidget* widget)
{
    connect(this, &Theme::changed, widget, qOverload<>(&QWidget::update));
}

} // namespace panel
