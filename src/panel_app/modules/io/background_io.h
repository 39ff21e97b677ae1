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

    // Asks for an image file and returns all its bytes: the view that shows
    // them says whether they decode. With `room`, the characters of the
    // configuration's JSON text that the image may take, a larger image is
    // refused with a notice naming the size that fits, so that the
    // configuration can still be saved; without it, the room is that of a
    // whole configuration. None when cancelled or refused.
    // Throws FileReadError when the file can't be read.
    static QCoro::Task<std::optional<QByteArray>> open(std::optional<qint64> room = std::nullopt);

    // The notice of a refused image, for room for `room` characters.
    static QString tooLargeMessage(qint64 room);

    // The extensions of the open dialog: exactly the formats the image
    // decoder reads and the program draws (all but compressed SVG), so that
    // nothing offered is refused for its kind.
    static QStringList imageExtensions();
};

} // namespace panel
