#include "panel_app/modules/io/background_io.h"

#include "panel_app/modules/io/picked_file_read.h"
#include "panel_app/platform/file_dialogs.h"

#include <QImageReader>

namespace panel {

QStringList BackgroundIO::imageExtensions()
{
    QStringList extensions;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString extension = QString::fromLatin1(format).toLower();
        if (!extensions.contains(extension))
            extensions << extension;
    }
    return extensions;
}

QCoro::Task<std::optional<QByteArray>> BackgroundIO::open()
{
    const std::shared_ptr<FileDialogs> dialogs = FileDialogs::current();
    FileDialogRequest request{.title = QStringLiteral("Select a background image file"), .extensions = imageExtensions()};
    QCoro::Task<QStringList> picking = dialogs->openFile(std::move(request));
    const QStringList files = co_await std::move(picking);
    const std::optional<QString> path = detail::firstPickedPath(files);
    if (!path)
        co_return std::nullopt;
    co_return detail::readPickedFile(*path);
}

} // namespace panel
