#include "panel_app/platform/file_dialogs.h"

#include "panel_app/platform/qt_file_dialogs.h"

namespace panel {

namespace {
std::shared_ptr<FileDialogs>& installed()
{
    static std::shared_ptr<FileDialogs> dialogs;
    return dialogs;
}
} // namespace

std::shared_ptr<FileDialogs> FileDialogs::current()
{
    if (!installed())
        installed() = std::make_shared<QtFileDialogs>();
    return installed();
}

void FileDialogs::install(std::shared_ptr<FileDialogs> dialogs)
{
    installed() = std::move(dialogs);
}

} // namespace panel
