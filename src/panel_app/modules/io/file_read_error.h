#pragma once

#include <QString>

#include <stdexcept>

namespace panel {

// A picked file that can't be read, or whose text is not what it must be
// (an SVG that is not UTF-8): the file system's or the decoder's message
// with the file's path.
class FileReadError : public std::runtime_error {
public:
    explicit FileReadError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

} // namespace panel
