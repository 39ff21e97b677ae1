#pragma once

#include <nlohmann/json_fwd.hpp>

namespace panel {

// Configuration JSON keeps its keys in the order they were written. Record
// headers need only this name; the full library stays in their sources.
using Json = nlohmann::ordered_json;

} // namespace panel
