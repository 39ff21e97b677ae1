#pragma once

#include "panel_app/platform/core/file_dialogs.h"

#include <deque>
#include <memory>
#include <vector>

namespace panel::test {

// File dialogs that give the answers a test scripted, one per dialog in
// order, after a turn of the event loop (as a real dialog answers later)
// during which a window of their own holds the keyboard (as a real one does).
// A dialog without a scripted answer fails the awaiting operation.
class ScriptedFileDialogs : public FileDialogs {
public:
    // How the user ends a dialog. Enter in the file name field while the list
    // of names completing the typed one shows closes the dialog under its
    // list: the list goes only once the keyboard is back in the program's
    // window, and Qt makes no window active while a popup is up, so that
    // window gets the keys without being the active one.
    enum class Ending { button, enterUnderCompletions };

    // Installs a fresh instance for the test; it stays until
    // FileDialogs::install(nullptr) or the next install().
    static std::shared_ptr<ScriptedFileDialogs> install();

    // The files of the next open dialog (empty: cancelled).
    void answerOpen(QStringList files, Ending ending = Ending::button) { m_openAnswers.push_back({std::move(files), ending}); }
    // The path of the next save dialog (none: cancelled).
    void answerSave(std::optional<QString> path) { m_saveAnswers.push_back(std::move(path)); }

    const std::vector<FileDialogRequest>& openRequests() const { return m_openRequests; }
    const std::vector<FileDialogRequest>& saveRequests() const { return m_saveRequests; }
    // What was shared, in order; each share's save dialog is answered by answerSave.
    const std::vector<ShareRequest>& shareRequests() const { return m_shareRequests; }

    QCoro::Task<QStringList> openFile(FileDialogRequest request) override;
    QCoro::Task<std::optional<QString>> saveFile(FileDialogRequest request) override;
    QCoro::Task<std::optional<QString>> share(ShareRequest request) override;

private:
    struct OpenAnswer {
        QStringList files;
        Ending ending;
    };
    std::deque<OpenAnswer> m_openAnswers;
    std::deque<std::optional<QString>> m_saveAnswers;
    std::vector<FileDialogRequest> m_openRequests;
    std::vector<FileDialogRequest> m_saveRequests;
    std::vector<ShareRequest> m_shareRequests;
};

} // namespace panel::test
