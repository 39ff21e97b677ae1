#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace panel {

class TouchConfig;

// The routing of the panel's sinks to their sources, kept across restarts in
// one JSON object: sink id → source id.
namespace SourceAndSinkBindings {
inline const QString fileName = QStringLiteral("source_and_sink_button_map.json");
// The room one entry of the file may take: a sink's id and its source's id
// (time-based UUIDs of 36 characters, or ids written by hand), quoted and
// escaped. The file may hold one entry a sink, at least as many as an
// ordinary object; past that it is refused unread.
inline constexpr qsizetype maxEntryBytes = 1024;

// Writes the routed sinks of `config` (none: no configuration) to `path`
// in one atomic replace, once every byte was written; with no routed sink the
// file is deleted. None when done, else why not: the file is then as it was.
std::optional<QString> save(const TouchConfig* config, const QString& path);

// Binds the sinks of `config` named in the file to the sources it names,
// when both still exist. The whole file is decoded and checked first: a file
// that is not an object of texts, no regular file (a FIFO) or past its bound
// binds nothing and throws std::runtime_error.
void load(TouchConfig& config, const QString& path);
} // namespace SourceAndSinkBindings

} // namespace panel
