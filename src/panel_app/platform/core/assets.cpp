#include "panel_app/platform/core/assets.h"

#include <QFile>

namespace panel::Assets {

QString resourcePath(const QString& assetPath)
{
    return QStringLiteral(":/") + assetPath;
}

std::optional<QByteArray> read(const QString& assetPath)
{
    QFile file(resourcePath(assetPath));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace panel::Assets
