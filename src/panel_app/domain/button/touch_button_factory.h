#pragma once

#include "panel_app/domain/json/json_fwd.h"

#include <QString>

#include <memory>

namespace panel {

class ITouchButton;

// Reads any button from its JSON object.
namespace TouchButtonFactory {
// Null, an object whose "type" is missing or null, and the editor-only kinds
// "sourceAndSink" and "matrix" give no button. Any other "type" must be a
// value name of TouchButtonType (compared whole, with case). Anything but an
// object or null, and a bad button of a known kind, throw JsonReadError
// naming the key. `enclosingAllInOnes` counts the all-in-one buttons the
// object is nested in.
std::shared_ptr<ITouchButton> fromJson(const Json& json, const QString& context = {}, int enclosingAllInOnes = 0);

// A new button written from this one and read back: the same stored fields
// (a source or sink keeps its id), no run-time state, nothing shared.
std::shared_ptr<ITouchButton> copy(const ITouchButton& button);
} // namespace TouchButtonFactory

} // namespace panel
