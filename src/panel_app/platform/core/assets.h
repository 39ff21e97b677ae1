#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace panel {

// The program's own images and icons, compiled in as resources and addressed
// by their project paths ("assets/images/bg.jpg", "assets/svg/btn-power.svg").
namespace Assets {
// The resource path of an asset: ":/" + path.
QString resourcePath(const QString& assetPath);
// The asset's bytes, or none when the program has no such asset.
std::optional<QByteArray> read(const QString& assetPath);
} // namespace Assets

} // namespace panel
