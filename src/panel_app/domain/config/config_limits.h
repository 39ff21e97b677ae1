#pragma once

#include <QtGlobal>

#include <initializer_list>

namespace panel {

class JsonObjectReader;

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

// Fails naming the key when the list or object under one of `keys` holds
// more than `max` entries; a missing key passes. Checked before the entries
// are read, so nothing is built for a file that is refused.
void checkSizes(const JsonObjectReader& reader, std::initializer_list<const char*> keys, qsizetype max);
} // namespace ConfigLimits

} // namespace panel
