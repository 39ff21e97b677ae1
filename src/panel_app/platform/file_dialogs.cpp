/*
 * Decides which file dialogs answer the program, using two process-wide slots: the one set by
 * install() wins over the one for the toolkit's dialogs. When both are empty, current() fills the
 * toolkit slot with a substitute that logs a warning and answers as a cancelled dialog would, so
 * callers never get null.
 */
#include "panel_app/platform/file_dialogs.h"

#include "panel_app/utils/logger/logger.h"

namespace panel {

namespace {

// What answers when no toolkit dialogs were given: the user cancelled.
class NoFileDialogs : public FileDialogs {
public:
    QCoro::Task<QStringList> openFile(FileDialogRequest request) override
    {
        Log::warning(QStringLiteral("No open dialog can be shown for `%1`.").arg(request.title.value_or(QString())));
        co_return QStringList();
    }
    QCoro::Task<std::optional<QString>> saveFile(FileDialogRequest request) override
    {
        Log::warning(QStringLiteral("No save dialog can be shown for `%1`.").arg(request.title.value_or(QString())));
        co_return std::nullopt;
    }
};

std::shared_ptr<FileDialogs>& installed()
{
    static std::shared_ptr<FileDialogs> dialogs;
    return dialogs;
}

std::shared_ptr<FileDialogs>& toolkit()
{
    static std::shared_ptr<FileDialogs> dialogs;
    return dialogs;
}

} // namespace

std::shared_ptr<FileDialogs> FileDialogs::current()
{
    // Installing null empties this slot and brings the toolkit's dialogs back.
    if (installed())
        return installed();
    // The substitute stays in the slot until installToolkitDialogs() replaces it.
    if (!toolkit())
        toolkit() = std::make_shared<NoFileDialogs>();
    return toolkit();
}

void FileDialogs::install(std::shared_ptr<FileDialogs> dialogs)
{
    installed() = std::move(dialogs);
}

void FileDialogs::installToolkitDialogs(std::shared_ptr<FileDialogs> dialogs)
{
    toolkit() = std::move(dialogs);
}

} // namespace panel
