#pragma once

#include "panel_app/domain/json/json_fwd.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_set>

namespace panel {

// The entry at `at` of an object (its operator[] takes keys only).
template<typename Object>
auto& jsonEntryAt(Object& object, std::size_t at)
{
    return *(object.begin() + static_cast<std::ptrdiff_t>(at));
}

// The keys of one object being built, found by hash: an object's keys are a
// list that nlohmann searches from its start, so finding each new key there
// would cost the square of their number.
class JsonKeyIndex {
public:
    explicit JsonKeyIndex(const Json::object_t& object)
        : m_keys(0, Hash{&object}, Equal{&object})
    {
    }
    // The place of the key at `at` among the earlier ones, or `at` if new.
    std::size_t add(std::size_t at) { return *m_keys.insert(at).first; }

private:
    struct Hash {
        const Json::object_t* object;
        std::size_t operator()(std::size_t at) const { return std::hash<std::string_view>()(jsonEntryAt(*object, at).first); }
    };
    struct Equal {
        const Json::object_t* object;
        bool operator()(std::size_t a, std::size_t b) const { return jsonEntryAt(*object, a).first == jsonEntryAt(*object, b).first; }
    };
    std::unordered_set<std::size_t, Hash, Equal> m_keys;
};

} // namespace panel
