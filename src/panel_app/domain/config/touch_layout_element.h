#pragma once

#include "panel_app/domain/config/touch_rect.h"
#include "panel_app/domain/json/json_fwd.h"
#include "panel_app/domain/value/touch_button_shape.h"

#include <QString>

#include <memory>

namespace panel {

class ITouchButton;

struct TouchLayoutElementOptions {
    TouchRect position;
    TouchButtonShape shape = TouchButtonShape::entire;
    std::shared_ptr<ITouchButton> button; // null: an empty cell
};

// One cell of a page: a rectangle of the page area, which part of its cell
// it takes, and at most one button. Elements are shared objects (a page's
// layout and an all-in-one button hold the same element); a copy is made
// through the JSON form.
class TouchLayoutElement {
public:
    using Options = TouchLayoutElementOptions;

    explicit TouchLayoutElement(Options options = {});
    TouchLayoutElement(const TouchLayoutElement&) = delete;
    TouchLayoutElement& operator=(const TouchLayoutElement&) = delete;

    TouchRect position;
    TouchButtonShape shape;
    std::shared_ptr<ITouchButton> button;

    // {"position": [left, top, right, bottom] as floating-point numbers,
    //  "shape", "button": the button object or null}.
    Json toJson() const;
    // "position" is required: a list whose first four items are floating-point
    // numbers (94 is refused, 94.0 read). "shape" missing, null or empty gives
    // `entire`. "button" goes through the button factory, so a button of an
    // editor-only kind gives an empty cell. `enclosingAllInOnes` counts the
    // all-in-one buttons this element is nested in. Failures throw
    // JsonReadError naming the key.
    static std::shared_ptr<TouchLayoutElement> fromJson(const Json& json, const QString& context = {}, int enclosingAllInOnes = 0);
};

} // namespace panel
