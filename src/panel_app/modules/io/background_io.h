#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>

#include <optional>

namespace panel {

// Imports an image file for the panel's logo or background, or for a
// get-only button's background.
class BackgroundIO {
public:
    BackgroundIO() = delete;

    // Asks for an image file and returns all its bytes, unchecked: the view
    // that shows them says whether they decode. None when cancelled. Throws
    // FileReadError when the file can't be read.
    static QCoro::Task<std::optional<QByteArray>> open();

    // The extensions of the open dialog: exactly the formats the image
    // decoder reads, so that nothing offered is refused for its kind.
    static QStringList imageExtensions();
};

} // namespace panel
