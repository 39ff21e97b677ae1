/*
 * Picks the reader for a stored button by its type and passes the JSON and context on unchanged,
 * so errors are reported with the same path. Callers must expect a null pointer as well as an
 * exception.
 */
#include "panel_app/domain/button/touch_button_factory.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/json/json_object_reader.h"

namespace panel {

std::shared_ptr<ITouchButton> TouchButtonFactory::fromJson(const Json& json, const QString& context, int enclosingAllInOnes)
{
    // Tested before the reader is made, since null means no button here and not a wrong type.
    if (json.is_null())
        return nullptr;
    const JsonObjectReader reader(json, context);
    const std::optional<TouchButtonType> type = readStoredButtonType(reader);
    if (!type)
        return nullptr;
    switch (*type) {
    case TouchButtonType::setOnly:
        return SetOnlyTouchButton::fromJson(json, context);
    case TouchButtonType::getOnly:
        return GetOnlyTouchButton::fromJson(json, context);
    case TouchButtonType::setAndGet:
        return SetAndGetTouchButton::fromJson(json, context);
    case TouchButtonType::source:
        return SourceTouchButton::fromJson(json, context);
    case TouchButtonType::sink:
        return SinkTouchButton::fromJson(json, context);
    case TouchButtonType::allInOne:
        return AllInOneTouchButton::fromJson(json, context, enclosingAllInOnes);
    // Listed by name instead of under a default, so that a compiler can warn when a new kind is
    // not handled.
    case TouchButtonType::sourceAndSink:
    case TouchButtonType::matrix:
        break;
    }
    return nullptr;
}

std::shared_ptr<ITouchButton> TouchButtonFactory::copy(const ITouchButton& button)
{
    // The copy passes the same limits as a file: a set-only button that has grown to 257 commands
    // is written out, but reading it back throws.
    return fromJson(button.toJson());
}

} // namespace panel
