#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

// The action a page view asks of the home controller for one layout element.
// `transform` splits a cell or merges its halves; `release` is the finger
// leaving a pressed button.
enum class LayoutElementTapType {
    action,
    add,
    edit,
    delete_, // stored as "delete" (a C++ keyword)
    copy,
    paste,
    transform,
    release
};

template<>
struct EnumNames<LayoutElementTapType> {
    static constexpr std::string_view type = "LayoutElementTapType";
    static constexpr std::array<std::string_view, 8> names{"action", "add", "edit", "delete", "copy", "paste", "transform", "release"};
};

} // namespace panel
