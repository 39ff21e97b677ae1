#pragma once

#include "panel_app/domain/button/single_device_touch_button.h"
#include "panel_app/domain/touch_icon.h"
#include "panel_app/platform/core/observable.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace panel {

struct SetAndGetTouchButtonOptions {
    std::optional<QString> device;
    QString name;
    QStringList setCommands;
    QString getCommand;
    QStringList expResponses;
    QList<std::optional<TouchIcon>> statusIcons;
    std::optional<TouchIcon> defaultIcon;
    QList<int> delayTimes;
    int longPressInterval = 0;
};

// A button that sends set commands to one device and shows the state that
// the reply to its get command selects: the reply equal to expResponses[i]
// means state i.
class SetAndGetTouchButton final : public SingleDeviceTouchButton {
public:
    using Options = SetAndGetTouchButtonOptions;
    static constexpr TouchButtonType kind = TouchButtonType::setAndGet;
    static constexpr int unknownStatus = -1;

    // Pads `delayTimes` with 0 up to the length of `setCommands` and no other
    // list: expected replies and status icons stay as given.
    explicit SetAndGetTouchButton(Options options = {});

    TouchButtonType type() const override { return kind; }

    QStringList setCommands;
    QString getCommand;
    QStringList expResponses;
    QList<std::optional<TouchIcon>> statusIcons; // drawn in state i
    std::optional<TouchIcon> defaultIcon;        // drawn while no state is known
    // Run-time only, never stored: the index of the current state in
    // expResponses; unknownStatus (-1) until a reply matches.
    Observable<int> status{unknownStatus};
    QList<int> delayTimes; // whole seconds before the set command at the same position
    int longPressInterval; // tenths of a second between repeats while held; 0: once

    // Bounds-checked views of the parallel lists: none and 0 past an end.
    std::optional<TouchIcon> statusIconAt(qsizetype index) const;
    int delayAt(qsizetype index) const;

    Json toJson() const override;
    static std::shared_ptr<SetAndGetTouchButton> fromJson(const Json& json, const QString& context = {});
};

} // namespace panel
