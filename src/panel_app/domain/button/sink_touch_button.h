#pragma once

#include "panel_app/domain/button/button_ref.h"
#include "panel_app/domain/button/source_and_sink_touch_button.h"
#include "panel_app/platform/core/observable.h"

#include <memory>
#include <optional>

namespace panel {

class SourceTouchButton;

struct SinkTouchButtonOptions {
    std::optional<TouchIcon> icon;
    QString name;
    std::optional<QString> id; // none: a new time-based UUID
    std::optional<QString> device;
    QString getCommand;
    QString expResponse;
    QString setCommand;
    QString setNullCommand;
};

// A sink of a Slide Layout page. In `getCommand`, `expResponse` and
// `setCommand` the text "$SRC" stands for the value of the source concerned.
class SinkTouchButton final : public SourceAndSinkTouchButton {
public:
    using Options = SinkTouchButtonOptions;
    static constexpr TouchButtonType kind = TouchButtonType::sink;

    explicit SinkTouchButton(Options options = {});

    TouchButtonType type() const override { return kind; }
    TouchButtonRole role() const override { return TouchButtonRole::sink; }

    // The device (usually a matrix switcher) the sink's commands go to.
    std::optional<QString> device;
    QString getCommand;     // query of the current routing
    QString expResponse;    // the reply meaning "routed to this source"
    QString setCommand;     // routes a source to this sink
    QString setNullCommand; // sent when the sink is tapped with no source held; empty: nothing is sent
    // Run-time only, never stored: the source this sink is routed to. The
    // link doesn't own the source.
    Observable<ButtonRef<SourceTouchButton>> source;
    // Run-time only: raised at every bind and unbind (to the same source
    // too), so that an answer about an earlier routing is known as such.
    quint64 routings = 0;

    Json toJson() const override;
    static std::shared_ptr<SinkTouchButton> fromJson(const Json& json, const QString& context = {});
};

} // namespace panel
