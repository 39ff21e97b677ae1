#pragma once

#include "panel_app/domain/json/json.h"

#include <functional>
#include <string>

namespace panel::test {

// The message of the JsonReadError that `read` throws, or "no error".
inline std::string readErrorOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const JsonReadError& e) {
        return e.what();
    }
    return "no error";
}

} // namespace panel::test
