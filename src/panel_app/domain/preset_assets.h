#pragma once

#include "panel_app/platform/core/assets.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace panel {

// Reads one of the program's assets by its project path; none when missing.
using AssetReader = std::function<std::optional<QByteArray>(const QString& assetPath)>;

// Fills the presets that come from the program's assets: the default images
// of TouchDefaults and the icon lists of TouchPresets::icons().
namespace PresetAssets {
// Runs once per process: true when this call loaded them, false when an
// earlier call already had (nothing is added twice). Every asset is read
// before any is kept, so a missing one throws std::runtime_error naming it
// and leaves the presets empty for a later attempt.
bool load(const AssetReader& read = Assets::read);
bool isLoaded();
} // namespace PresetAssets

} // namespace panel
