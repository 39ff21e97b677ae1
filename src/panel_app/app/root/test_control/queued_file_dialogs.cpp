/*
 * Answers file dialogs from two queues, one for opening and one for saving, without showing a
 * window. Each call takes its answer before it suspends, so dialogs get their answers in the order
 * they were opened, and a path queued while one waits goes to the next.
 */
#include "panel_app/app/root/test_control/queued_file_dialogs.h"

#include "panel_app/utils/logger/logger.h"

#include <QCoroTimer>

namespace panel {

namespace {
// A dialog answers after the event loop has turned, never inside the call that opened it.
constexpr std::chrono::milliseconds answerDelay{0};
} // namespace

QCoro::Task<QStringList> QueuedFileDialogs::openFile(FileDialogRequest request)
{
    QStringList files;
    if (!m_open.empty()) {
        files << m_open.front();
        m_open.pop_front();
    }
    Log::info(
        QStringLiteral("Test control: the open dialog `%1` answers `%2`.").arg(request.title.value_or(QString()), files.join(QLatin1Char(','))));
    co_await QCoro::sleepFor(answerDelay);
    co_return files;
}

QCoro::Task<std::optional<QString>> QueuedFileDialogs::saveFile(FileDialogRequest request)
{
    // Stays unset when nothing is queued, which tells a cancelled save from a queued path.
    std::optional<QString> path;
    if (!m_save.empty()) {
        path = m_save.front();
        m_save.pop_front();
    }
    Log::info(QStringLiteral("Test control: the save dialog `%1` answers `%2`.").arg(request.title.value_or(QString()), path.value_or(QString())));
    co_await QCoro::sleepFor(answerDelay);
    co_return path;
}

} // namespace panel
