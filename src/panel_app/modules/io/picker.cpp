/*
 * Turns the platform dialogs' answers into a picked file or nothing. Both coroutines build a
 * request, await the dialog and drop an unusable answer. Saving then completes the name, asks
 * about an existing target and makes the folder, in that order: the question concerns the final
 * path, and a refusal leaves no new folder behind.
 */
#include "panel_app/modules/io/picker.h"

#include "panel_app/modules/io/pack_error.h"
#include "panel_app/platform/core/file_dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace panel {

namespace {

QStringList filterOf(const std::optional<QString>& extension)
{
    return extension ? QStringList{*extension} : QStringList{};
}

// Without a slash lastIndexOf gives -1, so the whole string is returned; a path ending in a slash
// gives an empty name.
QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QCoro::Task<std::optional<PickedFile>> Picker::openFile(std::optional<QString> dialogTitle, std::optional<QString> extension)
{
    // The coroutine's frame holds this pointer, which keeps the dialogs alive while the task is
    // suspended.
    const std::shared_ptr<FileDialogs> dialogs = FileDialogs::current();
    // Named requests and tasks: GCC 12 mishandles non-trivial temporaries
    // inside co_await expressions.
    FileDialogRequest request{.title = std::move(dialogTitle), .extensions = filterOf(extension)};
    QCoro::Task<QStringList> picking = dialogs->openFile(std::move(request));
    const QStringList files = co_await std::move(picking);
    if (files.size() != 1)
        co_return std::nullopt;
    co_return PickedFile{lastComponent(files.first()), files.first()};
}

QCoro::Task<std::optional<PickedFile>> Picker::createFile(std::optional<QString> dialogTitle, std::optional<QString> extension,
    std::optional<QString> proposedName, OverwriteConfirmation confirmOverwrite)
{
    const std::shared_ptr<FileDialogs> dialogs = FileDialogs::current();
    FileDialogRequest request{.title = std::move(dialogTitle), .extensions = filterOf(extension), .proposedName = std::move(proposedName)};
    QCoro::Task<std::optional<QString>> choosing = dialogs->saveFile(std::move(request));
    const std::optional<QString> chosen = co_await std::move(choosing);
    if (!chosen || chosen->isEmpty())
        co_return std::nullopt;

    QString path = *chosen;
    const QString name = lastComponent(path);
    // Only the last component counts, not a dot in a folder's name: with the extension "orvane",
    // "/a.b/pack" becomes "/a.b/pack.orvane", while "/a.b/pack.zip" stays.
    if (extension && (!name.contains(QLatin1Char('.')) || name.endsWith(QLatin1Char('.'))))
        path += QLatin1Char('.') + *extension;

    if (QFileInfo::exists(path)) {
        if (!confirmOverwrite)
            co_return std::nullopt;
        QCoro::Task<bool> asking = confirmOverwrite(path);
        const bool allowed = co_await std::move(asking);
        if (!allowed)
            co_return std::nullopt;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw PackError(QStringLiteral("Can't create the folder `%1`.").arg(folder));
    co_return PickedFile{lastComponent(path), QFileInfo(path).absoluteFilePath()};
}

} // namespace panel
