#pragma once

#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/platform/ui/theme.h"
#include "platform/ui/ui_test.h"
#include "support/wait.h"

#include <QImage>
#include <QWidget>

namespace panel::test {

// What `widget` paints (with its children) on transparency, at one device
// pixel per logical pixel.
inline QImage picture(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, {}, {}, QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The widget of that key in the top entry of `host`: the keys of dialogs
// repeat, so they are looked up within the dialog on top.
template<typename T = QWidget>
T* inTopEntry(const OverlayHost* host, const QString& key)
{
    const QList<OverlayHandle> entries = host->entries();
    if (entries.isEmpty() || !entries.last().widget())
        return nullptr;
    return entries.last().widget()->findChild<T*>(key);
}

// The window fixture of the views; the theme goes back to its default after
// each test.
class ViewTest : public UiTest {
protected:
    // The pointer waits in the window's far corner, away from the widgets
    // under test, until a test moves it.
    void SetUp() override
    {
        UiTest::SetUp();
        parkPointer();
    }

    void parkPointer()
    {
        const QPoint corner(window->width() - 2, window->height() - 2);
        // Both the pointer of the events and the one that widgets appearing
        // later ask for (Qt sends them an enter when it lies over them).
        QCursor::setPos(window->mapToGlobal(corner));
        QTest::mouseMove(window->windowHandle(), corner);
    }

    void TearDown() override
    {
        Theme::current().setPrimaryColor(QColor::fromRgba(Theme::defaultPrimary));
        UiTest::TearDown();
    }
};

} // namespace panel::test
