#include "panel_app/platform/core/assets.h"

#include <QResource>

namespace panel::Assets {

QString resourcePath(const QString& assetPath)
{
    return QStringLiteral(":/") + assetPath;
}

std::optional<QByteArray> read(const QString& assetPath)
{
    const QResource resource(resourcePath(assetPath));
    // A folder has no data.
    if (!resource.isValid() || !resource.data())
        return std::nullopt;
    // Stored as they are (pictures do not compress), the bytes are the
    // library's own for as long as it is loaded: no copy on the heap.
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
    return resource.uncompressedData();
}

} // namespace panel::Assets
