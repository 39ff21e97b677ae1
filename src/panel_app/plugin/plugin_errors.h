#pragma once

#include <QString>

#include <stdexcept>

namespace panel {

// The native side answered with a value of another kind than the method's
// (none where a truth value, a text, an integer or a map is expected).
class NativeAnswerTypeError : public std::runtime_error {
public:
    explicit NativeAnswerTypeError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// The argument handed to NativePlugin::apply is not of the method's kind.
class NativeArgumentError : public std::runtime_error {
public:
    explicit NativeArgumentError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

} // namespace panel
