/*
 * Chooses which dialogs answer a request and runs the window keeper around each one. Process-wide
 * slots hold the installed dialogs, the toolkit's and the keeper; current() wraps its choice anew
 * on every call. The wrapper calls the keeper, awaits the inner dialog and, as its coroutine ends,
 * runs the function the keeper returned. The default share() calls saveFile() on the inner object,
 * not on the wrapper, so a share calls the keeper once.
 */
#include "panel_app/platform/core/file_dialogs.h"

#include "panel_app/modules/io/file_copy.h"
#include "panel_app/utils/logger/logger.h"

#include <QFileInfo>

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

FileDialogs::WindowKeeper& windowKeeper()
{
    static FileDialogs::WindowKeeper keeper;
    return keeper;
}

// Runs what the window keeper gave when the dialog's await ends, however it ends.
class WindowReturn {
public:
    WindowReturn()
    {
        // Without a keeper m_restore stays empty and the destructor does nothing.
        if (windowKeeper())
            m_restore = windowKeeper()();
    }
    ~WindowReturn()
    {
        if (m_restore)
            m_restore();
    }
    // Not copyable, as a copy would run the restoring function a second time.
    WindowReturn(const WindowReturn&) = delete;
    WindowReturn& operator=(const WindowReturn&) = delete;

private:
    std::function<void()> m_restore;
};

// Every dialog, toolkit or installed, goes through here.
class KeptWindowDialogs : public FileDialogs {
public:
    explicit KeptWindowDialogs(std::shared_ptr<FileDialogs> inner)
        : m_inner(std::move(inner))
    {
    }
    QCoro::Task<QStringList> openFile(FileDialogRequest request) override
    {
        // Kept in the coroutine's own frame: the wrapper, and m_inner with it, may be destroyed
        // while the dialog is open.
        const std::shared_ptr<FileDialogs> inner = m_inner;
        // A QCoro task starts running when it is called, so the keeper has to be called before
        // openFile(). Locals end in reverse order: the window is restored before the hold on the
        // inner dialogs is dropped.
        const WindowReturn back;
        QCoro::Task<QStringList> picking = inner->openFile(std::move(request));
        co_return co_await std::move(picking);
    }
    QCoro::Task<std::optional<QString>> saveFile(FileDialogRequest request) override
    {
        const std::shared_ptr<FileDialogs> inner = m_inner;
        const WindowReturn back;
        QCoro::Task<std::optional<QString>> choosing = inner->saveFile(std::move(request));
        co_return co_await std::move(choosing);
    }
    QCoro::Task<std::optional<QString>> share(ShareRequest request) override
    {
        const std::shared_ptr<FileDialogs> inner = m_inner;
        const WindowReturn back;
        QCoro::Task<std::optional<QString>> sharing = inner->share(std::move(request));
        co_return co_await std::move(sharing);
    }

private:
    std::shared_ptr<FileDialogs> m_inner;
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

QCoro::Task<std::optional<QString>> FileDialogs::share(ShareRequest request)
{
    const QFileInfo file(request.file);
    FileDialogRequest saving;
    saving.title = request.subject;
    // Only the part after the last dot counts: "backup.tar.gz" gives the filter "gz", while the
    // proposed name stays whole. Without a suffix the list stays empty and the dialog filters
    // nothing.
    if (!file.suffix().isEmpty())
        saving.extensions = QStringList{file.suffix()};
    saving.proposedName = file.fileName();
    QCoro::Task<std::optional<QString>> choosing = saveFile(std::move(saving));
    const std::optional<QString> target = co_await std::move(choosing);
    if (!target)
        co_return std::nullopt;
    co_return FileCopy::replace(request.file, *target);
}

std::shared_ptr<FileDialogs> FileDialogs::current()
{
    // Installed dialogs win over the toolkit's; clearing them with a null pointer makes the
    // toolkit's answer again.
    if (installed())
        return std::make_shared<KeptWindowDialogs>(installed());
    // Made on first need and kept in the toolkit's slot, where a later installToolkitDialogs()
    // replaces it.
    if (!toolkit())
        toolkit() = std::make_shared<NoFileDialogs>();
    return std::make_shared<KeptWindowDialogs>(toolkit());
}

void FileDialogs::install(std::shared_ptr<FileDialogs> dialogs)
{
    installed() = std::move(dialogs);
}

void FileDialogs::installToolkitDialogs(std::shared_ptr<FileDialogs> dialogs)
{
    toolkit() = std::move(dialogs);
}

void FileDialogs::installWindowKeeper(WindowKeeper keeper)
{
    windowKeeper() = std::move(keeper);
}

} // namespace panel
