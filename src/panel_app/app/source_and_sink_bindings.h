#pragma once

#include <QString>

namespace panel {

class TouchConfig;

// The routing of the panel's sinks to their sources, kept across restarts in
// one JSON object: sink id → source id.
namespace SourceAndSinkBindings {
inline const QString fileName = QStringLiteral("source_and_sink_button_map.json");

// Writes the routed sinks of `config` (none: no configuration) to `path`
// in one atomic replace; with no routed sink the file is deleted. False when
// the file could not be written or deleted.
bool save(const TouchConfig* config, const QString& path);

// Binds the sinks of `config` named in the file to the sources it names,
// when both still exist. The whole file is decoded and checked first: a file
// that is not an object of texts binds nothing and throws std::runtime_error.
void load(TouchConfig& config, const QString& path);
} // namespace SourceAndSinkBindings

} // namespace panel
