#pragma once

#include "panel_app/domain/button/single_device_touch_button.h"
#include "panel_app/domain/touch_icon.h"
#include "panel_app/platform/core/observable.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <optional>

namespace panel {

struct GetOnlyTouchButtonOptions {
    std::optional<QString> device;
    QString name;
    std::optional<TouchIcon> icon;
    QString message;
    QStringList commands;
    std::optional<QByteArray> backgroundImage;
};

// A button that queries one device and shows the reply.
class GetOnlyTouchButton final : public SingleDeviceTouchButton {
public:
    using Options = GetOnlyTouchButtonOptions;
    static constexpr TouchButtonType kind = TouchButtonType::getOnly;

    explicit GetOnlyTouchButton(Options options = {});

    TouchButtonType type() const override { return kind; }

    std::optional<TouchIcon> icon;
    // The text shown after a press: "$GO1", "$GO2" … stand for the replies to
    // the first, second … command.
    QString message;
    QStringList commands; // query commands, sent in order
    // Drawn behind the reply; none: the program's default.
    std::optional<QByteArray> backgroundImage;

    // Run-time only, never stored: the text built from `message` after the
    // last press; none until then.
    Observable<std::optional<QString>> reply;

    // The image to draw: this button's, or the program's default.
    QByteArray shownBackgroundImage() const;

    Json toJson() const override;
    static std::shared_ptr<GetOnlyTouchButton> fromJson(const Json& json, const QString& context = {});
};

} // namespace panel
