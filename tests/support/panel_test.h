#pragma once

#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/simulated_panel_device.h"
#include "support/app_test.h"
#include "support/panel_storage.h"

#include <memory>

namespace panel::test {

// The panel role on this machine: its folders under the test's temporary
// root, the log in its support directory and the simulated device answering
// both native channels. Permissions go back to granted afterwards.
class PanelTest : public AppTest {
protected:
    explicit PanelTest(QStringList volumes = {QStringLiteral("1A2B-3C4D")})
        : m_volumes(std::move(volumes))
    {
    }
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<PanelStorage> storage;
    std::shared_ptr<SimulatedPanelDevice> device;

private:
    QStringList m_volumes;
};

// A panel load as the application state runs it, with its loading end,
// alert and theme notice shortened (`timings` holds any other changes) and
// the application facts pointing at the folders of `storage`.
void useQuickPanelLoad(const PanelStorage& storage, Timings timings = Timings());

} // namespace panel::test
