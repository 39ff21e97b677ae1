/*
 * Checks how the guide's hosts, controllers and steps are tied together, without showing a step.
 * Wrapping content with Guide::app() or Guide::edit() binds the matching shared controller to the
 * new host. Creating a step registers it with its controller, and deleting the step's target
 * removes it again.
 */
#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/platform/ui/guide_host.h"
#include "panel_app/platform/ui/guide_step.h"
#include "panel_app/views/guide/app_guide_step.h"
#include "panel_app/views/guide/edit_guide_step.h"
#include "panel_app/views/guide/guide.h"
#include "platform/ui/ui_test.h"
#include "support/wait.h"

#include <QPushButton>

namespace panel::test {
namespace {

using GuideTest = UiTest;

TEST_F(GuideTest, HostsWrapTheirContentAndBindTheirControllers)
{
    auto* home = new QWidget;
    // The host becomes the parent of `home`, so owning the host is enough to free both.
    std::unique_ptr<QWidget> app(Guide::app(home));
    auto* appHost = qobject_cast<GuideHost*>(app.get());
    ASSERT_NE(appHost, nullptr);
    EXPECT_EQ(appHost->child(), home);
    EXPECT_EQ(home->parentWidget(), appHost);
    EXPECT_EQ(Guide::appCtrl().host(), appHost);
    EXPECT_EQ(appHost->settings().barrier, QColor(0, 0, 0, 173));
    EXPECT_EQ(appHost->settings().cardDecoration.closeLabel, QStringLiteral("Close"));
    EXPECT_EQ(appHost->settings().cardDecoration.barrierTapIsNext, false);

    auto* dialog = new QWidget;
    std::unique_ptr<QWidget> help(Guide::edit(dialog));
    EXPECT_EQ(GuideHost::of(dialog), help.get());
    EXPECT_EQ(Guide::editCtrl().host(), help.get());
    EXPECT_EQ(Guide::appCtrl().stepCount(), 34);
    EXPECT_EQ(Guide::editCtrl().stepCount(), 1);
    EXPECT_EQ(&Guide::appCtrl(), &Guide::appCtrl());

    // Outside a window there is nothing to lay the overlay over.
    Guide::editCtrl().start(dialog);
    EXPECT_TRUE(waitUntil([] { return !Guide::editCtrl().isMoving(); }));
    EXPECT_EQ(Guide::editCtrl().order(), 0);
}

TEST_F(GuideTest, StepWrapperLeavesItsWidgetAlone)
{
    auto* cell = new QPushButton(QStringLiteral("cell"), content);
    cell->setGeometry(50, 50, 100, 60);
    cell->show();
    int clicks = 0;
    int adds = 0;
    QObject::connect(cell, &QPushButton::clicked, [&] { ++clicks; });

    auto* step = new AppGuideStep23(cell, {.onAdd = [&] { ++adds; }});
    EXPECT_EQ(cell->parentWidget(), content);
    EXPECT_EQ(step->target(), cell);
    // The number in a class name is not always its order: 4 has order 4, but 23 has 22 and 35 has
    // 34.
    EXPECT_EQ(step->order(), 22);
    EXPECT_EQ(AppGuideStep4::stepOrder, 4);
    EXPECT_EQ(AppGuideStep35::stepOrder, 34);
    EXPECT_FALSE(step->isActive());
    EXPECT_TRUE(Guide::appCtrl().steps().contains(step));

    clickInWindow(centreInWindow(cell));
    EXPECT_EQ(clicks, 1);
    // The click goes to the button alone; the step's action runs only when it is called
    // explicitly, as below.
    EXPECT_EQ(adds, 0);
    step->actions().onAdd();
    EXPECT_EQ(adds, 1);

    auto* dialogBox = new QWidget(content);
    auto* help = new EditGuideStep(dialogBox, TouchButtonType::setOnly);
    EXPECT_EQ(help->buttonType(), TouchButtonType::setOnly);
    EXPECT_EQ(&help->controller(), &Guide::editCtrl());
    EXPECT_TRUE(Guide::editCtrl().steps().contains(help));

    // A step goes with its widget.
    delete cell;
    // Stricter than looking for this one step: no other step may be left in the shared controller.
    // The help step does not count, since it is registered with the edit controller.
    EXPECT_TRUE(Guide::appCtrl().steps().isEmpty());
}

} // namespace
} // namespace panel::test
