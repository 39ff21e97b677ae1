/*
 * Lets the user pick one file and makes an icon of its bytes. The coroutine is suspended while the
 * dialog is open, then reads the file up to a limit and branches on the extension: SVG text is
 * decoded strictly, PNG bytes are kept as they are once their announced size is checked. A refusal
 * ends in an empty result, whereas undecodable text leaves as an exception through the awaited
 * task.
 */
#include "panel_app/modules/io/icon_io.h"

#include "panel_app/domain/image_limits.h"
#include "panel_app/modules/io/file_read_error.h"
#include "panel_app/modules/io/picked_file_read.h"
#include "panel_app/platform/core/file_dialogs.h"
#include "panel_app/platform/core/user_alerts.h"
#include "panel_app/utils/logger/logger.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <cmath>

namespace panel {

namespace {

const QString iconName = QStringLiteral("Customized");

QString decodeUtf8(const QByteArray& bytes, const QString& path)
{
    // Stateless makes a sequence cut off at the end of the bytes an error; otherwise the decoder
    // would keep it, waiting for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder. With `auto` here, hasError() would be
    // asked before a byte was decoded.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw FileReadError(QStringLiteral("The file is not valid UTF-8 text, path = '%1'").arg(path));
    return text;
}

QString tooManyPixelsText(QSize announced)
{
    // The fraction is cut off, so the square named in the message stays within the limit: a limit
    // of 1,000,000 would give 1000 a side, one of 999,999 gives 999.
    const int side = static_cast<int>(std::sqrt(static_cast<double>(ImageLimits::maxIconPixels)));
    return QStringLiteral("The icon has %1 × %2 pixels. An icon may have at most %3 pixels (%4 × %4).")
        .arg(announced.width())
        .arg(announced.height())
        .arg(QLocale(QLocale::English).toString(ImageLimits::maxIconPixels))
        .arg(side);
}

} // namespace

QCoro::Task<std::optional<TouchIcon>> IconIO::open()
{
    // Held by the coroutine, so the dialogs object outlives the wait below.
    const std::shared_ptr<FileDialogs> dialogs = FileDialogs::current();
    FileDialogRequest request{.title = QStringLiteral("Select an icon file"), .extensions = {QStringLiteral("svg"), QStringLiteral("png")}};
    QCoro::Task<QStringList> picking = dialogs->openFile(std::move(request));
    const QStringList files = co_await std::move(picking);
    const std::optional<QString> path = detail::firstPickedPath(files);
    if (!path)
        co_return std::nullopt;

    Log::info(QStringLiteral("fileSize:") + QString::number(QFileInfo(*path).size()));
    // The size told beforehand may be stale (the file may grow meanwhile):
    // what counts is what was read, and one byte past the limit is enough
    // to know it is too large.
    const QByteArray bytes = detail::readPickedFile(*path, maxFileSize + 1);
    // A file of exactly 131072 bytes passes; 131073 is refused.
    if (bytes.size() > maxFileSize) {
        UserAlerts::iconSizeNotice();
        co_return std::nullopt;
    }
    // The part after the last dot, so `Icon.PNG` gives `png`. A path without a dot comes back
    // whole and matches neither type.
    const QString extension = path->section(QLatin1Char('.'), -1).toLower();
    if (extension == QLatin1String("svg"))
        co_return TouchIcon(SvgTouchIcon(iconName, decodeUtf8(bytes, *path)));
    if (extension == QLatin1String("png")) {
        // A few KB of PNG may announce gigapixels, every one of them decoded
        // wherever the icon is drawn.
        const std::optional<QSize> announced = ImageLimits::announcedSize(bytes, ImageLimits::maxIconPixels);
        if (announced && !ImageLimits::fits(*announced, ImageLimits::maxIconPixels)) {
            Log::info(QStringLiteral("iconPixels:%1x%2").arg(announced->width()).arg(announced->height()));
            UserAlerts::show({.text = tooManyPixelsText(*announced)});
            co_return std::nullopt;
        }
        co_return TouchIcon(PngTouchIcon(iconName, bytes));
    }
    co_return std::nullopt;
}

} // namespace panel
