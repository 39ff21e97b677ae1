#pragma once

#include "panel_app/domain/json/json.h"

#include <functional>
#include <string>
#include <vector>

namespace panel::test {

inline Json parsedJson(const char* text)
{
    return JsonText::parse(QByteArray(text));
}

// The message of the JsonReadError that `read` throws, or "no error".
inline std::string jsonErrorOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const JsonReadError& e) {
        return e.what();
    }
    return "no error";
}

// The keys of a JSON object in their written order.
inline std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

} // namespace panel::test
