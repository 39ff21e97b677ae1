#pragma once

#include "panel_app/platform/core/file_dialogs.h"

#include <deque>

namespace panel {

// The file dialogs while the test control drives the program: each open or
// save dialog takes the next answer the driver queued, as a user would pick
// that file; with none queued the dialog is cancelled.
class QueuedFileDialogs : public FileDialogs {
public:
    void queueOpen(const QString& path) { m_open.push_back(path); }
    void queueSave(const QString& path) { m_save.push_back(path); }

    QCoro::Task<QStringList> openFile(FileDialogRequest request) override;
    QCoro::Task<std::optional<QString>> saveFile(FileDialogRequest request) override;

private:
    std::deque<QString> m_open;
    std::deque<QString> m_save;
};

} // namespace panel
