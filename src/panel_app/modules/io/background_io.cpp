#include "panel_app/modules/io/background_io.h"

#include "panel_app/domain/config/config_size.h"
#include "panel_app/domain/image_limits.h"
#include "panel_app/modules/io/picked_file_read.h"
#include "panel_app/platform/core/file_dialogs.h"
#include "panel_app/platform/core/user_alerts.h"
#include "panel_app/utils/logger/logger.h"

#include <QLocale>

namespace panel {

namespace {

QString sizeText(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

QString BackgroundIO::tooLargeMessage(qint64 room)
{
    return QStringLiteral("This image is too large for the configuration, which can't be saved past %1 (images are stored at "
                          "about four times their size). An image of up to %2 fits.")
        .arg(sizeText(ConfigSize::maxTextSize), sizeText(ConfigSize::imageBytesFitting(room)));
}

QStringList BackgroundIO::imageExtensions()
{
    QStringList extensions;
    for (const QByteArray& format : ImageLimits::readableFormats()) {
        const QString extension = QString::fromLatin1(format).toLower();
        // A compressed SVG can't be checked before it is drawn: it is never drawn.
        if (extension == QLatin1String("svgz"))
            continue;
        if (!extensions.contains(extension))
            extensions << extension;
    }
    return extensions;
}

QCoro::Task<std::optional<QByteArray>> BackgroundIO::open(std::optional<qint64> room)
{
    const std::shared_ptr<FileDialogs> dialogs = FileDialogs::current();
    FileDialogRequest request{.title = QStringLiteral("Select a background image file"), .extensions = imageExtensions()};
    QCoro::Task<QStringList> picking = dialogs->openFile(std::move(request));
    const QStringList files = co_await std::move(picking);
    const std::optional<QString> path = detail::firstPickedPath(files);
    if (!path)
        co_return std::nullopt;
    // Without a room of its own the image has that of a whole configuration:
    // nothing larger can be saved.
    const qint64 available = room.value_or(ConfigSize::maxTextSize);
    // A byte takes at least two characters (a digit and a comma): reading
    // one byte past half the room is enough to know that it can't fit.
    const qint64 readLimit = std::max<qint64>(0, available / 2) + 1;
    const QByteArray bytes = detail::readPickedFile(*path, readLimit);
    if (bytes.size() >= readLimit || ConfigSize::bytesTextSize(bytes) > available) {
        const QString message = tooLargeMessage(available);
        Log::warning(QStringLiteral("Refused the image `%1`: %2").arg(*path, message));
        UserAlerts::show({.text = message});
        co_return std::nullopt;
    }
    co_return bytes;
}

} // namespace panel
