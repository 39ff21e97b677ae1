/*
 * Routes messages from code below the screens to one process-wide presenter, which install()
 * replaces. show() hands the alert over and returns a handle made of two callbacks, and closed()
 * polls that handle until the alert is gone. Until a presenter is installed, a message is logged
 * and dropped.
 */
#include "panel_app/platform/core/user_alerts.h"

#include "panel_app/utils/logger/logger.h"

#include <QCoroTimer>

namespace panel {

ShownAlert::ShownAlert(std::function<bool()> isOpen, std::function<void()> close)
    : m_isOpen(std::move(isOpen))
    , m_close(std::move(close))
{
}

bool ShownAlert::isOpen() const
{
    return m_isOpen && m_isOpen();
}

void ShownAlert::close() const
{
    if (m_close)
        m_close();
}

namespace UserAlerts {

namespace {
Presenter& installed()
{
    static Presenter presenter;
    return presenter;
}
} // namespace

void install(Presenter presenter)
{
    installed() = std::move(presenter);
}

ShownAlert show(UserAlert alert)
{
    if (!installed().alert) {
        Log::warning(QStringLiteral("The message `%1` can't be shown: nothing shows messages.").arg(alert.text));
        // The default handle reports closed, so a wait on it in closed() ends at once instead of
        // hanging.
        return {};
    }
    return installed().alert(std::move(alert));
}

void iconSizeNotice()
{
    if (!installed().iconSizeNotice) {
        Log::warning(QStringLiteral("The note on the icon file size can't be shown: nothing shows messages."));
        return;
    }
    installed().iconSizeNotice();
}

QCoro::Task<> closed(ShownAlert alert, std::chrono::milliseconds step)
{
    while (alert.isOpen())
        co_await QCoro::sleepFor(step);
}

} // namespace UserAlerts
} // namespace panel
