#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace panel::StringExtension {

// The bytes a HEX command text stands for: hex-digit tokens separated by
// blanks, CR, LF, tabs and vertical tabs; an odd token is read as if led by
// "0". None when any token holds another character; empty text gives no bytes.
std::optional<QByteArray> toBytes(const QString& text);

// Control characters (and the backslash) replaced by their display text.
QString escape(const QString& text);

// Without white space and NUL at either end.
QString strip(const QString& text);

// The text's grapheme clusters joined by ZERO WIDTH SPACE, so a narrow label
// can wrap between any two characters.
QString fixAutoLines(const QString& text);

// White space as the platform's trim knows it (the set strip removes).
bool isWhiteSpace(char16_t code);

} // namespace panel::StringExtension
