#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace panel {

class TextController;

// How a validated input tells its owner about its text: its own controller
// and the message when the text became invalid, none when it became valid.
// Inputs call it only when their message changes.
using OnValidate = std::function<void(TextController* controller, const std::optional<QString>& message)>;

} // namespace panel

namespace panel::detail {

// An input's onError that passes its messages on to the owner's onValidate
// with the field's controller (nothing when the owner gave no onValidate).
inline std::function<void(const std::optional<QString>&)> reportTo(OnValidate onValidate, TextController* controller)
{
    if (!onValidate)
        return {};
    return [onValidate = std::move(onValidate), controller](const std::optional<QString>& message) { onValidate(controller, message); };
}

} // namespace panel::detail
