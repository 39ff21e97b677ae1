#pragma once

#include "panel_app/platform/core/file_dialogs.h"

namespace panel {

// The file dialogs of Qt, application-modal (the user
// can't edit the configuration while choosing where it goes) and awaited
// through their finished signal.
class QtFileDialogs : public FileDialogs {
public:
    QCoro::Task<QStringList> openFile(FileDialogRequest request) override;
    QCoro::Task<std::optional<QString>> saveFile(FileDialogRequest request) override;
};

} // namespace panel
