#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <initializer_list>
#include <optional>

namespace panel {

class JsonObjectReader;
class TouchConfig;

// Bounds of a configuration far beyond any real one (the layout presets hold
// at most a few dozen cells a page; an installation has tens of pages,
// devices and triggers), chosen so that the page views built at the bounds
// still build and paint at once on the panel. A file past one is refused at
// reading, naming the key, rather than building views that can't be shown
// (a page of tens of thousands of cells overflows the paint's stack).
namespace ConfigLimits {
inline constexpr qsizetype maxPages = 256;
// The cells of one page; also the members of one all-in-one button.
inline constexpr qsizetype maxElementsPerPage = 512;
inline constexpr qsizetype maxDevices = 512;
inline constexpr qsizetype maxTriggers = 512;
// Each list of a button (its commands, devices, delays, statuses) and the
// steps of a trigger.
inline constexpr qsizetype maxCommandsPerButton = 256;
// The preset commands of a device and each of its login maps.
inline constexpr qsizetype maxDeviceCommands = 1024;
// A name drawn on a cell, a tab or a page title: every cell is laid out to
// fit its name, so a page of long names is what slows the views (measured:
// 512 cells named with 16,384 characters take seconds to build, with 256
// well under a second). Other texts (commands) keep the reader's bound.
inline constexpr qsizetype maxNameLength = 256;
// The longest interval or delay a record keeps (refresh, keep-alive,
// repeat, the delays between commands): a day. Timers count milliseconds
// in an int (24.8 days at most); the periods and delays of real
// installations are seconds to minutes, as the editors offer.
inline constexpr int maxIntervalSeconds = 24 * 60 * 60;
// The same in tenths of a second, the unit of a button's repeat interval.
inline constexpr int maxIntervalTenths = 10 * maxIntervalSeconds;

// Fails naming the key when the list or object under one of `keys` holds
// more than `max` entries; a missing key passes. Checked before the entries
// are read, so nothing is built for a file that is refused.
void checkSizes(const JsonObjectReader& reader, std::initializer_list<const char*> keys, qsizetype max);

// An interval or delay under `key`, an integer of at most `max` (seconds
// unless told); past it the read fails naming the key. `fallback` or none
// when missing; a list is empty when missing.
int intervalOr(const JsonObjectReader& reader, const char* key, int fallback, int max = maxIntervalSeconds);
std::optional<int> optionalInterval(const JsonObjectReader& reader, const char* key);
QList<int> intervalList(const JsonObjectReader& reader, const char* key);

// The JSON text of `config` as a file holds it, read back as both roles
// read a file: throws the reader's error (a ConfigLimitError naming the key
// for a bound passed), so that nothing is saved that can't be opened.
QByteArray checkedText(const TouchConfig& config);
} // namespace ConfigLimits

} // namespace panel
