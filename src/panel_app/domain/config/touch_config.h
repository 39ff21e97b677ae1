#pragma once

#include "panel_app/domain/config/change_notifier.h"
#include "panel_app/domain/config/touch_network.h"
#include "panel_app/domain/device/touch_device.h"
#include "panel_app/domain/json/json_fwd.h"
#include "panel_app/domain/ordered_map.h"
#include "panel_app/domain/touch_background.h"
#include "panel_app/domain/touch_theme.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace panel {

class TouchPage;
class Trigger;

// What a configuration is built from; a new one from the create dialog has
// just its devices.
struct TouchConfigOptions {
    OrderedMap<TouchDevice> devices;
    std::optional<TouchTheme> theme;
    std::optional<TouchBackground> background;
    std::optional<QByteArray> logo;
    std::optional<TouchNetwork> network;
    QList<std::shared_ptr<TouchPage>> pages;
    std::optional<int> stateRefreshInterval;
    OrderedMap<std::shared_ptr<Trigger>> triggers;
};

// The root of a configuration. Pages and triggers are shared objects that
// editors and the runtime change in place; devices are values kept in the
// map, changed in place by the device editor. The pages are edited through
// editPages and editPage, which tell the listeners: the screens that show
// them never wait for an edit to be announced by hand. Every key of `devices` and
// `triggers` is the `uuid` of the record under it; buttons and trigger steps
// name devices by that key.
class TouchConfig {
public:
    using Options = TouchConfigOptions;
    // The version every written configuration carries; older files are
    // upgraded to it before they are read.
    static constexpr int fileVersion = 3;
    static constexpr int defaultStateRefreshInterval = 30;

    explicit TouchConfig(Options options = {});
    // A copy would share the pages: copy through the JSON form instead.
    TouchConfig(const TouchConfig&) = delete;
    TouchConfig& operator=(const TouchConfig&) = delete;

    std::optional<TouchTheme> theme;           // none: the default theme
    std::optional<TouchBackground> background; // none: the default image at 0.6
    std::optional<QByteArray> logo;            // none: the default logo
    std::optional<TouchNetwork> network;       // none: the panel's settings are left alone
    QList<std::shared_ptr<TouchPage>> pages;   // in page-list order
    OrderedMap<TouchDevice> devices;
    std::optional<int> stateRefreshInterval; // seconds; none: defaultStateRefreshInterval
    OrderedMap<std::shared_ptr<Trigger>> triggers;

    // Every change made through the functions below reaches `listener`
    // until the returned handle is dropped. A copy has no listeners.
    [[nodiscard]] ChangeNotifier::Handle listen(ChangeNotifier::Listener listener);
    // Appends `page` to the page list.
    void appendPage(std::shared_ptr<TouchPage> page);
    // Runs `edit` on the page list; the change it reports (true) is told.
    bool editPages(const std::function<bool(QList<std::shared_ptr<TouchPage>>& pages)>& edit);
    // Runs `edit` on `page` when the page is one of this configuration's;
    // the change it reports (true) is told. False when the page is not
    // here (nothing runs) or nothing changed.
    bool editPage(const std::shared_ptr<TouchPage>& page, const std::function<bool(TouchPage& page)>& edit);

    // A deep copy through the JSON form.
    std::shared_ptr<TouchConfig> copy() const;

    // "fileVersion" 3, then "background", "logo", "network", "theme",
    // "pages", "devices", "stateRefreshInterval", "triggers", every key
    // always written (absent values as null).
    Json toJson() const;
    // "theme", "background" and "network" read as none when they are not
    // objects, "logo" when it is not a list; every other key of the wrong type
    // fails. "fileVersion" and unknown keys are ignored. Throws JsonReadError
    // naming the key; nothing is kept of a configuration that fails.
    static std::shared_ptr<TouchConfig> fromJson(const Json& json);

private:
    ChangeNotifier m_changes;
};

} // namespace panel
