/*
 * Reads and writes one cell: its four sides, its shape and the button in it, if there is one. The
 * button is built by TouchButtonFactory, and errors carry the path of the key they were found
 * under.
 */
#include "panel_app/domain/config/touch_layout_element.h"

#include "panel_app/domain/button/i_touch_button.h"
#include "panel_app/domain/button/touch_button_factory.h"
#include "panel_app/domain/json/json_enum.h"

namespace panel {

namespace {

TouchRect readPosition(const JsonObjectReader& reader)
{
    const Json* list = reader.optionalArray("position");
    // The code below relies on fail not returning, as the list would be null there.
    if (!list)
        reader.fail("position", QStringLiteral("is required."));
    // A longer list is accepted, and its first four numbers are used.
    if (list->size() < 4)
        reader.fail("position", QStringLiteral("must hold four numbers (left, top, right, bottom), not %1.").arg(list->size()));
    double sides[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const Json& side = (*list)[i];
        // Whole numbers are refused as well: 94 fails where 94.0 passes.
        if (!side.is_number_float()) {
            reader.fail("position",
                QStringLiteral("must hold decimal numbers (such as 94.0), not `%1` at %2.").arg(QString::fromStdString(side.dump())).arg(i));
        }
        sides[i] = side.get<double>();
    }
    return {sides[0], sides[1], sides[2], sides[3]};
}

} // namespace

TouchLayoutElement::TouchLayoutElement(Options options)
    : position(options.position)
    , shape(options.shape)
    , button(std::move(options.button))
{
}

Json TouchLayoutElement::toJson() const
{
    Json json = Json::object();
    // The sides are doubles and are written as decimals, so a side of 94 comes out as 94.0, the
    // form readPosition asks for.
    json["position"] = Json::array({position.left, position.top, position.right, position.bottom});
    json["shape"] = panel::toJson(shape);
    json["button"] = button ? button->toJson() : Json(nullptr);
    return json;
}

std::shared_ptr<TouchLayoutElement> TouchLayoutElement::fromJson(const Json& json, const QString& context, int enclosingAllInOnes)
{
    const JsonObjectReader r(json, context);
    const TouchRect position = readPosition(r);
    const TouchButtonShape shape = readTouchButtonShape(r);
    std::shared_ptr<ITouchButton> button;
    // Without the key the cell is valid and has no button. The count of enclosing all-in-one
    // buttons is handed on unchanged.
    if (r.has("button"))
        button = TouchButtonFactory::fromJson(json.at("button"), r.pathOf("button"), enclosingAllInOnes);
    return std::make_shared<TouchLayoutElement>(Options{.position = position, .shape = shape, .button = std::move(button)});
}

} // namespace panel
