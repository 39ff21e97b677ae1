/*
 * Builds the panel runtime and the home controller for the registered application state, and keeps
 * the runtime in step with that state through signals. app() is used at once, so the state has to
 * be registered before this is called.
 */
#include "panel_app/app/root/home_registration.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/runtime/panel_runtime.h"

#include <QPointer>

namespace panel {

HomeLogic& registerHome()
{
    AppLogic& state = app();
    auto runtime = std::make_shared<PanelRuntime>(PanelRuntime::Ports{
        .sideLight = {
            .turnOn =
                [light = QPointer<AppLogic>(&state)](const TouchColor& color) {
                    if (light)
                        light->turnOnSideLight(color);
                },
            .turnOff =
                [light = QPointer<AppLogic>(&state)] {
                    if (light)
                        light->turnOffSideLight();
                },
        },
        .failureNotice = &HomeLogic::notifyException,
    });
    // The signals connected below report later changes, so the present values are copied in first.
    runtime->setOpenConfig(state.config());
    runtime->setEditable(state.editable());
    // The raw pointer serves as connection context after the shared pointer has been moved away;
    // the connections end with the runtime.
    PanelRuntime* running = runtime.get();
    QObject::connect(&state, &AppLogic::configReplaced, running, &PanelRuntime::setOpenConfig);
    QObject::connect(&state, &AppLogic::editableChanged, running, &PanelRuntime::setEditable);
    // Once the state has gone, no configuration is open and nothing is edited.
    QObject::connect(&state, &QObject::destroyed, running, [running] {
        running->setOpenConfig(nullptr);
        running->setEditable(false);
    });
    // The controller is registered before onInit runs, so code reached from there can already find
    // it by type.
    HomeLogic& home = StateContainer::instance().put(std::make_unique<HomeLogic>(state, std::move(runtime)));
    home.onInit();
    return home;
}

} // namespace panel
