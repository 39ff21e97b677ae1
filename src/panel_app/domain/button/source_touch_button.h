#pragma once

#include "panel_app/domain/button/button_ref_set.h"
#include "panel_app/domain/button/source_and_sink_touch_button.h"
#include "panel_app/domain/touch_color.h"
#include "panel_app/platform/core/observable.h"

#include <memory>
#include <optional>

namespace panel {

class SinkTouchButton;

struct SourceTouchButtonOptions {
    std::optional<TouchIcon> icon;
    QString name;
    std::optional<QString> id; // none: a new time-based UUID
    QString value;
    std::optional<TouchColor> color; // none: White, side-light code 7
};

// A source of a Slide Layout page: dragged onto a sink, it routes itself there.
class SourceTouchButton final : public SourceAndSinkTouchButton {
public:
    using Options = SourceTouchButtonOptions;
    static constexpr TouchButtonType kind = TouchButtonType::source;

    explicit SourceTouchButton(Options options = {});

    TouchButtonType type() const override { return kind; }
    TouchButtonRole role() const override { return TouchButtonRole::source; }

    // The text that stands for this source ("$SRC") in a sink's commands.
    QString value;
    // Marks this source and the sinks routed to it; the side light shows it
    // while the source is held.
    TouchColor color;
    // Run-time only, never stored: the sinks routed to this source. The links
    // don't own the sinks.
    Observable<ButtonRefSet<SinkTouchButton>> sinks;

    Json toJson() const override;
    // "color" missing or null: White; "id" missing or null: a new UUID.
    static std::shared_ptr<SourceTouchButton> fromJson(const Json& json, const QString& context = {});
};

} // namespace panel
