/*
 * Gives out two guide controllers, each a function-local static built on the first call with its
 * step count and shared by later callers; the host functions pass their widget straight through.
 */
#include "panel_app/platform/ui/guide.h"

#include "panel_app/platform/ui/guide_controller.h"

#include <QString>

namespace panel::Guide {

namespace {
constexpr int tourSteps = 34;
constexpr int helpSteps = 1;
} // namespace

QWidget* app(QWidget* home)
{
    return home;
}

QWidget* edit(QWidget* dialog)
{
    return dialog;
}

GuideController& appCtrl()
{
    static GuideController controller(QStringLiteral("tour"), tourSteps);
    return controller;
}

GuideController& editCtrl()
{
    static GuideController controller(QStringLiteral("edit help"), helpSteps);
    return controller;
}

} // namespace panel::Guide
