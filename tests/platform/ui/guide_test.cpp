/*
 * Checks that the guide hosts hand back the widget they are given and that a step attached to a
 * widget neither reparents it nor takes its clicks. Steps register with one of two shared
 * controllers, app or edit, when they are constructed. The second test therefore follows a step
 * from registration to the deletion of its widget.
 */
#include "panel_app/platform/ui/guide.h"
#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/platform/ui/guide_step.h"
#include "platform/ui/ui_test.h"

#include <QPushButton>

namespace panel::test {
namespace {

using GuideTest = UiTest;

TEST_F(GuideTest, HostsPassTheirContentThrough)
{
    QWidget home;
    QWidget dialog;
    EXPECT_EQ(Guide::app(&home), &home);
    EXPECT_EQ(Guide::edit(&dialog), &dialog);
    EXPECT_EQ(Guide::appCtrl().stepCount(), 34);
    EXPECT_EQ(Guide::editCtrl().stepCount(), 1);
    EXPECT_EQ(&Guide::appCtrl(), &Guide::appCtrl());

    // Until the tour is built, starting it only logs.
    Guide::appCtrl().start(&home);
    Guide::editCtrl().start(&dialog);
    EXPECT_FALSE(Guide::appCtrl().isRunning());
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
    // The order can't be read off the class name: AppGuideStep23 has 22 and AppGuideStep35 has 34,
    // yet AppGuideStep4 has 4.
    EXPECT_EQ(step->order(), 22);
    EXPECT_EQ(AppGuideStep4::stepOrder, 4);
    EXPECT_EQ(AppGuideStep35::stepOrder, 34);
    EXPECT_FALSE(step->isActive());
    EXPECT_TRUE(Guide::appCtrl().steps().contains(step));

    clickInWindow(centreInWindow(cell));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(adds, 0);
    // The click above reached only the button, so the action has to be called by hand to show it
    // is wired.
    step->actions().onAdd();
    EXPECT_EQ(adds, 1);

    auto* dialogBox = new QWidget(content);
    auto* help = new EditGuideStep(dialogBox, QStringLiteral("setOnly"));
    EXPECT_EQ(help->buttonKind(), QStringLiteral("setOnly"));
    EXPECT_EQ(&help->controller(), &Guide::editCtrl());
    EXPECT_TRUE(Guide::editCtrl().steps().contains(help));

    // A step goes with its widget.
    delete cell;
    // The help step is registered with the edit controller, so it doesn't keep this list from
    // being empty.
    EXPECT_TRUE(Guide::appCtrl().steps().isEmpty());
}

} // namespace
} // namespace panel::test
