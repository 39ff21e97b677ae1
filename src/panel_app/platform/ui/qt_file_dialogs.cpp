#include "panel_app/platform/ui/qt_file_dialogs.h"

#include <QCoroSignal>
#include <QFileDialog>

#include <memory>

namespace panel {

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};
using Dialog = std::unique_ptr<QFileDialog, DeleteLater>;

// No parent: a dialog owned by a window would die with it while this
// coroutine still awaits it. Application modality locks the window instead.
Dialog makeDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    Dialog dialog(new QFileDialog);
    dialog->setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("file-dialog-open") : QStringLiteral("file-dialog-save"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAcceptMode(mode);
    if (request.title)
        dialog->setWindowTitle(*request.title);
    if (!request.extensions.isEmpty()) {
        QStringList patterns;
        for (const QString& extension : request.extensions)
            patterns << QStringLiteral("*.") + extension;
        dialog->setNameFilter(QStringLiteral("%1 (%2)").arg(request.extensions.join(QStringLiteral(", ")), patterns.join(QLatin1Char(' '))));
    }
    return dialog;
}

} // namespace

QCoro::Task<QStringList> QtFileDialogs::openFile(FileDialogRequest request)
{
    Dialog dialog = makeDialog(request, QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->show(); // not open(): that would make it modal to its (absent) parent only
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    co_return result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
}

QCoro::Task<std::optional<QString>> QtFileDialogs::saveFile(FileDialogRequest request)
{
    Dialog dialog = makeDialog(request, QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (request.proposedName)
        dialog->selectFile(*request.proposedName);
    dialog->show(); // not open(): that would make it modal to its (absent) parent only
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    const QStringList files = dialog->selectedFiles();
    if (result != QDialog::Accepted || files.isEmpty())
        co_return std::nullopt;
    co_return files.first();
}

} // namespace panel
