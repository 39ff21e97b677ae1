#pragma once

#include <QByteArray>

#include <optional>

namespace panel {

class TouchConfig;

// How much of a configuration's JSON text its parts take, against the cap
// that a pack holds. Images are stored as lists of numbers (about 3.6
// characters a byte), so they are what brings a configuration near it.
namespace ConfigSize {
// The largest JSON text a pack holds: it bounds the memory a read takes.
inline constexpr qint64 maxTextSize = 64LL * 1024 * 1024;
// Kept free for the other fields of an edit when an image is imported.
inline constexpr qint64 editMargin = 64LL * 1024;

// The length of the compact JSON text of the configuration.
qint64 textSize(const TouchConfig& config);
// The length of the JSON text of bytes as written: a list of numbers, or
// null for none.
qint64 bytesTextSize(const std::optional<QByteArray>& bytes);
// The JSON text an image may take in a configuration whose other parts
// take `otherText` characters (the edit margin kept free); may be negative.
qint64 imageRoom(qint64 otherText);
// The largest image file that surely fits in `room` characters (at four
// characters a byte, the most a byte takes).
qint64 imageBytesFitting(qint64 room);
} // namespace ConfigSize

} // namespace panel
