#include "support/scripted_file_dialogs.h"

#include <QApplication>
#include <QCoroTimer>
#include <QLineEdit>

#include <chrono>

#include <stdexcept>

namespace panel::test {

namespace {

// What a real dialog does to the program's window while it is open: it takes
// the keyboard into a window of its own and then goes away. What the program
// hides meanwhile still holds the focus of its window, and no window is
// active until someone activates one.
QCoro::Task<> takeTheKeyboardAWhile()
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
    QCoro::Task<> holding = takeTheKeyboardAWhile();
    co_await std::move(holding);
    if (m_openAnswers.empty())
        throw std::logic_error("An open dialog was shown without a scripted answer.");
    QStringList answer = std::move(m_openAnswers.front());
    m_openAnswers.pop_front();
    co_return answer;
}

QCoro::Task<std::optional<QString>> ScriptedFileDialogs::saveFile(FileDialogRequest request)
{
    m_saveRequests.push_back(std::move(request));
    QCoro::Task<> holding = takeTheKeyboardAWhile();
    co_await std::move(holding);
    if (m_saveAnswers.empty())
        throw std::logic_error("A save dialog was shown without a scripted answer.");
    std::optional<QString> answer = std::move(m_saveAnswers.front());
    m_saveAnswers.pop_front();
    co_return answer;
}

} // namespace panel::test
