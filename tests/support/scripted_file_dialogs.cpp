#include "support/scripted_file_dialogs.h"

#include <QCoroTimer>

#include <stdexcept>

namespace panel::test {

std::shared_ptr<ScriptedFileDialogs> ScriptedFileDialogs::install()
{
    auto dialogs = std::make_shared<ScriptedFileDialogs>();
    FileDialogs::install(dialogs);
    return dialogs;
}

QCoro::Task<QStringList> ScriptedFileDialogs::openFile(FileDialogRequest request)
{
    m_openRequests.push_back(std::move(request));
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (m_openAnswers.empty())
        throw std::logic_error("An open dialog was shown without a scripted answer.");
    QStringList answer = std::move(m_openAnswers.front());
    m_openAnswers.pop_front();
    co_return answer;
}

QCoro::Task<std::optional<QString>> ScriptedFileDialogs::saveFile(FileDialogRequest request)
{
    m_saveRequests.push_back(std::move(request));
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (m_saveAnswers.empty())
        throw std::logic_error("A save dialog was shown without a scripted answer.");
    std::optional<QString> answer = std::move(m_saveAnswers.front());
    m_saveAnswers.pop_front();
    co_return answer;
}

} // namespace panel::test
