#pragma once

#include "panel_app/domain/value/enum_names.h"

namespace panel {

// The stages of an upload to a panel. Only the value name is kept (in a
// panel record's `progress`) or shown; nothing depends on the order.
enum class TransferProgressStatus {
    reject,    // the panel refused the file
    uploading, // the panel accepted the announcement; the file is being sent
    error,     // the upload failed
    success    // the panel reported that it stored the file
};

template<>
struct EnumNames<TransferProgressStatus> {
    static constexpr std::string_view type = "TransferProgressStatus";
    static constexpr std::array<std::string_view, 4> names{"reject", "uploading", "error", "success"};
};

} // namespace panel
