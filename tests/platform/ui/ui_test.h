#pragma once

#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "support/app_test.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace panel::test {

// A shown, active window whose content lies in an overlay host, with
// animations ending at once.
class UiTest : public AppTest {
public:
    void SetUp() override
    {
        AppTest::SetUp();
        Timings timings;
        timings.animationScale = 0;
        Timings::set(timings);

        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        host = new OverlayHost(window.get());
        layout->addWidget(host);
        content = new QWidget;
        content->setObjectName(QStringLiteral("content"));
        host->setContent(content);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        AppTest::TearDown();
    }

    // A point of `widget` in the coordinates of the window, for events that
    // go through the window system as a real pointer's do.
    QPoint inWindow(const QWidget* widget, QPoint point) const { return widget->mapTo(window.get(), point); }
    QPoint centreInWindow(const QWidget* widget) const { return inWindow(widget, widget->rect().center()); }
    void clickInWindow(QPoint point) { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point); }

    std::unique_ptr<QWidget> window;
    OverlayHost* host = nullptr;
    QWidget* content = nullptr;
};

} // namespace panel::test
