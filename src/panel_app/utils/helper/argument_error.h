#pragma once

#include <QString>

#include <stdexcept>

namespace panel {

// An argument outside what an operation accepts: the argument's name, the
// value given and what is wrong with it.
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(const QString& name, const QString& invalidValue, const QString& message)
        : std::invalid_argument(QStringLiteral("Invalid argument (%1): %2: %3").arg(name, message, invalidValue).toStdString())
        , m_name(name)
        , m_invalidValue(invalidValue)
        , m_message(message)
    {
    }

    const QString& name() const { return m_name; }
    const QString& invalidValue() const { return m_invalidValue; }
    const QString& message() const { return m_message; }

private:
    QString m_name;
    QString m_invalidValue;
    QString m_message;
};

} // namespace panel
