#include "support/scripted_file_dialogs.h"

#include <QApplication>
#include <QCoroTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QWindow>

#include <chrono>

#include <stdexcept>

namespace panel::test {

namespace {

// What a real dialog does to the program's window while it is open: it takes
// the keyboard into a window of its own and then goes away. What the program
// hides meanwhile still holds the focus of its window, and no window is
// active until someone activates one.
QCoro::Task<> takeTheKeyboardAWhile(ScriptedFileDialogs::Ending ending)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("scripted-file-dialog"));
    window->resize(400, 300);
    auto* field = new QLineEdit(window.get());
    window->show();
    window->activateWindow();
    field->setFocus();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (QApplication::activeWindow() != window.get() && std::chrono::steady_clock::now() < deadline)
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    // The program's own work while the dialog is open.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (ending == ScriptedFileDialogs::Ending::enterUnderCompletions) {
        // The completer's list under the name field: a popup window of its
        // own, which closes when the keyboard has gone to another window.
        auto* completions = new QListWidget;
        completions->setObjectName(QStringLiteral("scripted-file-dialog-completions"));
        completions->setWindowFlags(Qt::Popup);
        completions->setAttribute(Qt::WA_DeleteOnClose);
        completions->addItem(QStringLiteral("demo.template"));
        completions->setGeometry(0, 300, 400, 60);
        completions->show();
        while (QApplication::activePopupWidget() != completions && std::chrono::steady_clock::now() < deadline)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, completions, &QWidget::close, Qt::QueuedConnection);
    }
    window->hide();
}

} // namespace

std::shared_ptr<ScriptedFileDialogs> ScriptedFileDialogs::install()
{
    auto dialogs = std::make_shared<ScriptedFileDialogs>();
    FileDialogs::install(dialogs);
    return dialogs;
}

QCoro::Task<QStringList> ScriptedFileDialogs::openFile(FileDialogRequest request)
{
    m_openRequests.push_back(std::move(request));
    // The ending of the answer scripted by now; one scripted while the dialog
    // is open ends it by its button.
    const Ending ending = m_openAnswers.empty() ? Ending::button : m_openAnswers.front().ending;
    QCoro::Task<> holding = takeTheKeyboardAWhile(ending);
    co_await std::move(holding);
    if (m_openAnswers.empty())
        throw std::logic_error("An open dialog was shown without a scripted answer.");
    OpenAnswer answer = std::move(m_openAnswers.front());
    m_openAnswers.pop_front();
    co_return answer.files;
}

QCoro::Task<std::optional<QString>> ScriptedFileDialogs::saveFile(FileDialogRequest request)
{
    m_saveRequests.push_back(std::move(request));
    QCoro::Task<> holding = takeTheKeyboardAWhile(Ending::button);
    co_await std::move(holding);
    if (m_saveAnswers.empty())
        throw std::logic_error("A save dialog was shown without a scripted answer.");
    std::optional<QString> answer = std::move(m_saveAnswers.front());
    m_saveAnswers.pop_front();
    co_return answer;
}

QCoro::Task<std::optional<QString>> ScriptedFileDialogs::share(ShareRequest request)
{
    m_shareRequests.push_back(request);
    // This machine's share sheet: the save dialog, scripted like any other.
    QCoro::Task<std::optional<QString>> sharing = FileDialogs::share(std::move(request));
    co_return co_await std::move(sharing);
}

} // namespace panel::test
