/*
 * Builds configurations in memory for the benchmarks and writes them out as packs. Both builders
 * insert the devices first, then let a layout preset ask a callback for each button, which names
 * its device by the same id string the device was inserted under. A running number, taken modulo
 * the device count, deals the buttons out over the devices in turn. The finished configuration
 * goes to disk as JSON text handed to the pack code.
 */
#include "bench/bench_packs.h"

#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/device/touch_device.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/layout_preset.h"
#include "panel_app/modules/io/pack.h"

namespace panel::bench {

namespace {

QString deviceId(qsizetype index)
{
    // The id depends on the index alone, so a button can recompute its device's id without looking
    // it up in the configuration.
    return QStringLiteral("bench-device-%1").arg(index);
}

std::shared_ptr<TouchPage> page(const QString& name, std::shared_ptr<TouchLayout> layout)
{
    auto tab = std::make_shared<TouchTab>();
    tab->name = name;
    return std::make_shared<TouchPage>(TouchPage::Options{.friendlyName = name, .tab = tab, .layout = std::move(layout)});
}

} // namespace

std::shared_ptr<TouchConfig> manyPages(int pages)
{
    constexpr int devices = 5;
    auto config = std::make_shared<TouchConfig>();
    for (int d = 0; d < devices; ++d) {
        // Port 9 of the loopback: nothing there, and nothing is sent.
        config->devices.insert(deviceId(d),
            TouchDevice({.name = QStringLiteral("Device %1").arg(d),
                .uuid = deviceId(d),
                .ip = QStringLiteral("127.0.0.1"),
                .port = 9,
                .protocol = Protocol::tcp}));
    }
    // Counted outside the page loop, so numbers run on from page to page: with nine buttons a
    // page, the second page starts at n = 9, on device 9 % 5 = 4 with the command SET 9 ON.
    int button = 0;
    for (int p = 0; p < pages; ++p) {
        const auto layout = LayoutPreset::uniform3x3({.buttonBuilder = [&button](int row, int column) {
            const int n = button++;
            return std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{
                .name = QStringLiteral("Button %1.%2").arg(row).arg(column),
                .devices = {deviceId(n % devices)},
                .commands = {QStringLiteral("SET %1 ON").arg(n)},
                .delayTimes = {0},
            });
        }});
        config->pages << page(QStringLiteral("Page %1").arg(p + 1), layout);
    }
    return config;
}

// Needs at least one port, as each button's device is its number modulo the number of ports. With
// four ports, buttons 0, 4 and 8 share device 0.
std::shared_ptr<TouchConfig> roomOfTwelve(const QList<quint16>& ports, int refreshSeconds)
{
    auto config = std::make_shared<TouchConfig>();
    for (qsizetype d = 0; d < ports.size(); ++d) {
        config->devices.insert(deviceId(d),
            TouchDevice({.name = QStringLiteral("Device %1").arg(d),
                .uuid = deviceId(d),
                .ip = QStringLiteral("127.0.0.1"),
                .port = ports[d],
                .protocol = Protocol::tcp,
                .survivalInterval = 5,
                .activateCommands = QStringLiteral("PING")}));
    }
    int button = 0;
    const auto layout = LayoutPreset::uniform3x4({.buttonBuilder = [&](int, int) {
        const int n = button++;
        return std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{
            .device = deviceId(n % ports.size()),
            .name = QStringLiteral("Input %1").arg(n + 1),
            .setCommands = {QStringLiteral("INPUT %1").arg(n + 1)},
            .getCommand = QStringLiteral("INPUT?"),
            .expResponses = {QStringLiteral("OK")},
            .delayTimes = {0},
        });
    }});
    config->pages << page(QStringLiteral("Room"), layout);
    config->stateRefreshInterval = refreshSeconds;
    return config;
}

qint64 writePack(const TouchConfig& config, const QString& path)
{
    // The size returned is that of this text, not of the file written.
    const QByteArray text = JsonText::dump(config.toJson());
    detail::Pack::pack(text, path);
    return text.size();
}

} // namespace panel::bench
