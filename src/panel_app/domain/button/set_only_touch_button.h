#pragma once

#include "panel_app/domain/button/i_touch_button.h"
#include "panel_app/domain/touch_icon.h"
#include "panel_app/domain/value/set_only_touch_button_mode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace panel {

// What a set-only button is built from; everything left out takes its default.
struct SetOnlyTouchButtonOptions {
    QString name;
    QString surname;
    std::optional<TouchIcon> icon;
    SetOnlyTouchButtonMode mode = SetOnlyTouchButtonMode::normal;
    QList<std::optional<QString>> devices;
    QStringList commands;
    QList<int> delayTimes;
    QList<std::optional<QString>> pressDevices;
    QStringList pressCommands;
    QStringList releaseCommands;
    int longPressInterval = 0;
};

// A button that sends commands, each to its own device, and shows no reply.
// In `normal` mode a press sends `commands` to the devices at the same
// positions of `devices`, each after its delay; in `pressAndRelease` mode the
// press sends `pressCommands` and the release `releaseCommands`, both to the
// devices of `pressDevices`.
class SetOnlyTouchButton final : public ITouchButton {
public:
    using Options = SetOnlyTouchButtonOptions;
    static constexpr TouchButtonType kind = TouchButtonType::setOnly;

    // Pads the parallel lists so that each group has equal length (never
    // cutting one): devices up to commands, pressDevices up to pressCommands,
    // commands up to devices, pressCommands and releaseCommands up to
    // pressDevices, delayTimes up to commands.
    explicit SetOnlyTouchButton(Options options = {});

    TouchButtonType type() const override { return kind; }

    SetOnlyTouchButtonMode mode;
    QStringList pressCommands;
    QStringList releaseCommands;
    QList<std::optional<QString>> pressDevices;
    QString name;
    QString surname;
    std::optional<TouchIcon> icon;
    QList<std::optional<QString>> devices;
    QStringList commands;
    QList<int> delayTimes; // whole seconds before the command at the same position
    int longPressInterval; // tenths of a second between repeats while held; 0: once

    // One command of `normal` mode with its device and the wait before it.
    struct Row {
        std::optional<QString> device;
        QString command;
        int delayTime = 0;
    };
    // One command pair of `pressAndRelease` mode.
    struct PressRow {
        std::optional<QString> device;
        QString pressCommand;
        QString releaseCommand;
    };
    // The rows in order, one per command; lists that the editors left shorter
    // read as no device and no delay, so nothing is read past an end.
    QList<Row> rows() const;
    // One row per press command or target device, whichever list is longer.
    // Release commands beyond both (the editors never write them) have no
    // target and are left out.
    QList<PressRow> pressRows() const;

    Json toJson() const override;
    // Missing or null keys take their defaults; "mode" never fails (any text
    // other than "" and "normal" is press and release). A wrong type throws
    // JsonReadError naming the key.
    static std::shared_ptr<SetOnlyTouchButton> fromJson(const Json& json, const QString& context = {});
};

} // namespace panel
