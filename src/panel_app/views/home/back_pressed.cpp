/*
 * Decides whether a back action may leave the program and connects that decision to a window.
 * BackKeyFilter picks up the back key and the overlay host's back requests, runs
 * BackPressed::backPressed() and calls the leave callback when the answer is true. backPressed()
 * first asks the device for the lock status and only then looks at the remembered press. That
 * press is one value for the whole process, shared by all guards.
 */
#include "panel_app/views/home/back_pressed.h"

#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/platform/ui/toasts.h"
#include "panel_app/plugin/native_plugin.h"
#include "panel_app/utils/logger/logger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

#include <optional>

namespace panel {

namespace {

std::optional<QElapsedTimer>& lastPressed()
{
    static std::optional<QElapsedTimer> pressed;
    return pressed;
}

// The app-lock status: true only when the device says so.
QCoro::Task<bool> lockStatus()
{
    std::optional<QVariant> status;
    try {
        QCoro::Task<std::optional<QVariant>> asking = NativePlugin::apply(PluginMethod::getLockStatus);
        status = co_await std::move(asking);
    } catch (const std::exception& error) {
        reportCurrentException();
        Log::warning(QStringLiteral("The app lock status is not known."), {.error = QString::fromUtf8(error.what())});
    }
    Log::info(QStringLiteral("appLockStatus:%1").arg(status ? status->toString() : QStringLiteral("null")));
    // A missing answer, a failed call and a value that is not a bool, such as the text "true", all
    // give false.
    co_return status && status->typeId() == QMetaType::Bool && status->toBool();
}

// Catches the back key and hands Escape over from the overlay host.
class BackKeyFilter : public QObject {
public:
    BackKeyFilter(QWidget* child, std::function<void()> leave)
        : QObject(child)
        , m_child(child)
        , m_leave(std::move(leave))
    {
        qApp->installEventFilter(this);
        if (OverlayHost* host = OverlayHost::of(child))
            connect(host, &OverlayHost::backRequested, this, [this] { onBack(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Back)
            return false;
        // The application-wide filter also sees keys for other windows and for objects that are
        // not widgets; only a key sent to a widget in the child's own window counts.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!m_child || !widget || widget->window() != m_child->window())
            return false;
        onBack();
        return true;
    }

private:
    void onBack() { detach(run(this)); }

    // Static with a guarded pointer, because the filter is a child of the guarded widget and can
    // be deleted while the lock status is awaited; then nothing is called.
    static QCoro::Task<> run(QPointer<BackKeyFilter> self)
    {
        QCoro::Task<bool> asking = BackPressed::backPressed();
        const bool leave = co_await std::move(asking);
        if (leave && self && self->m_leave)
            self->m_leave();
    }

    QPointer<QWidget> m_child;
    std::function<void()> m_leave;
};

} // namespace

QCoro::Task<bool> BackPressed::backPressed()
{
    QCoro::Task<bool> asking = lockStatus();
    if (co_await std::move(asking))
        co_return true;
    std::optional<QElapsedTimer>& pressed = lastPressed();
    // With a window of 2000 ms, a press 1500 ms after the first one passes and clears the memory,
    // while one after 2500 ms counts as a new first press.
    if (pressed && pressed->elapsed() <= Timings::current().backKeyWindow.count()) {
        pressed.reset();
        co_return true;
    }
    pressed.emplace();
    pressed->start();
    Log::info(QStringLiteral("_lasPressedAt:%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))));
    notify();
    co_return false;
}

void BackPressed::notify()
{
    Toasts::notice(QStringLiteral("Press again to exit the application"));
}

bool BackPressed::armed()
{
    return lastPressed().has_value();
}

void BackPressed::resetForTesting()
{
    lastPressed().reset();
}

QObject* BackPressed::guard(QWidget* child, std::function<void()> leave)
{
    return new BackKeyFilter(child, std::move(leave));
}

} // namespace panel
