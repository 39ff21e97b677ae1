#pragma once

#include <QString>

#include <stdexcept>

namespace panel {

// A configuration value that can't be read: the wrong type, a value out of
// range, an unknown name, a missing required key. One such value makes the
// whole configuration unreadable, so readers throw it and catch nothing.
class JsonReadError : public std::runtime_error {
public:
    JsonReadError(const QString& key, const QString& problem);
    const QString& key() const { return m_key; }

private:
    QString m_key;
};

// A configuration past one of the bounds of its reading (entries of a list,
// length of a text): readable, but far beyond any real one. Its message
// names the key and the bound, for the user to see.
class ConfigLimitError : public JsonReadError {
public:
    using JsonReadError::JsonReadError;
};

} // namespace panel
