#include "panel_app/modules/io/picker.h"

#include "panel_app/modules/io/pack_error.h"
#include "panel_app/platform/file_dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace panel {

namespace {

QStringList filterOf(const std::optional<QString>& extension)
{
    return extension ? QStringList{*extension} : QStringList{};
}

QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QCoro::Task<std::optional<PickedFile>> Picker::openFile(std::optional<QString> dialogTitle, std::optional<QString> extension)
{
    const std::shared_ptr<FileDialogs> dialogs = FileDialogs::current();
    const QStringList files = co_await dialogs->openFile({.title = dialogTitle, .extensions = filterOf(extension)});
    if (files.size() != 1)
        co_return std::nullopt;
    co_return PickedFile{lastComponent(files.first()), files.first()};
}

QCoro::Task<std::optional<PickedFile>> Picker::createFile(std::optional<QString> dialogTitle, std::optional<QString> extension,
    std::optional<QString> proposedName, OverwriteConfirmation confirmOverwrite)
{
    const std::shared_ptr<FileDialogs> dialogs = FileDialogs::current();
    const std::optional<QString> chosen
        = co_await dialogs->saveFile({.title = dialogTitle, .extensions = filterOf(extension), .proposedName = proposedName});
    if (!chosen || chosen->isEmpty())
        co_return std::nullopt;

    QString path = *chosen;
    const QString name = lastComponent(path);
    if (extension && (!name.contains(QLatin1Char('.')) || name.endsWith(QLatin1Char('.'))))
        path += QLatin1Char('.') + *extension;

    if (QFileInfo::exists(path)) {
        if (!confirmOverwrite)
            co_return std::nullopt;
        const bool allowed = co_await confirmOverwrite(path);
        if (!allowed)
            co_return std::nullopt;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw PackError(QStringLiteral("Can't create the folder `%1`.").arg(folder));
    co_return PickedFile{lastComponent(path), QFileInfo(path).absoluteFilePath()};
}

} // namespace panel
