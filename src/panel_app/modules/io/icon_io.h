#pragma once

#include "panel_app/domain/touch_icon.h"

#include <QCoroTask>

#include <optional>

namespace panel {

// Imports the user's own icon file (SVG or PNG) for a button or a tab.
class IconIO {
public:
    // The largest icon file taken, in bytes.
    static constexpr qint64 maxFileSize = 128 * 1024;

    IconIO() = delete;

    // Asks for an "svg" or "png" file and turns it into an icon named
    // "Customized" without colour or size. None when cancelled, for another
    // extension, for a file above the limit (after the size notice) and for
    // a PNG announcing more than ImageLimits::maxIconPixels (after an alert).
    // Throws FileReadError when the file can't be read or an SVG is not UTF-8.
    static QCoro::Task<std::optional<TouchIcon>> open();
};

} // namespace panel
