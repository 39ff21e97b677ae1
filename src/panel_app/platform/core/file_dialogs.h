#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace panel {

// What an open or save dialog shows. `extensions` filters the files (no dot:
// "orvane"); empty means every file.
struct FileDialogRequest {
    std::optional<QString> title;
    QStringList extensions;
    // Save only: the file name proposed to the user.
    std::optional<QString> proposedName;
};

// What a share sheet is given: a file, its media type ("application/zip"),
// the share's subject and its text.
struct ShareRequest {
    QString file;
    QString mediaType;
    QString subject;
    QString text;
};

// The platform's open and save dialogs and its share sheet. Asynchronous, with no nested event
// loop: the caller's objects may be gone when an answer comes, so callers
// re-check them after the co_await. Tests install a scripted implementation.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // The files the user picked for opening; empty when cancelled.
    virtual QCoro::Task<QStringList> openFile(FileDialogRequest request) = 0;
    // The path the user chose to save under, or none when cancelled. The
    // dialog asks nothing about an existing file: that question is the caller's.
    virtual QCoro::Task<std::optional<QString>> saveFile(FileDialogRequest request) = 0;
    // Offers the file to whatever the user shares it with. This machine has
    // no share sheet: it stands in with the save dialog, titled with the
    // subject and proposing the file's name and extension, and saves a copy
    // where the user chose; a save dialog has no place for the media type and
    // the text. The reason a chosen copy failed, none otherwise (cancelled too).
    virtual QCoro::Task<std::optional<QString>> share(ShareRequest request);

    // The installed implementation (the toolkit's dialogs unless one was
    // installed). Hold the pointer across the await: installing another
    // doesn't end it.
    static std::shared_ptr<FileDialogs> current();
    // Replaces the implementation; none puts the toolkit's dialogs back.
    static void install(std::shared_ptr<FileDialogs> dialogs);
    // The toolkit's dialogs, given by the screens at the start: this layer
    // has no widgets. Without them every dialog is cancelled, which is logged.
    static void installToolkitDialogs(std::shared_ptr<FileDialogs> dialogs);

    // What the screens do around every dialog, whichever implementation
    // shows it: called as a dialog opens, it gives what runs once the dialog
    // has closed (answered, cancelled or failed). A dialog of its own window
    // takes the keyboard from the window that opened it; this gives it back.
    using WindowKeeper = std::function<std::function<void()>()>;
    static void installWindowKeeper(WindowKeeper keeper);
};

} // namespace panel
