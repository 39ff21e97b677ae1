/*
 * Builds the column of buttons that start the debug tool's service actions. Each button gets its
 * look, its enabled state and its press action in one helper, then joins the column. Coroutine
 * actions are detached, while the log folder and cleaning actions, which throw directly, run
 * inside a wrapper that reports the exception. Cleaning and resetting first ask for confirmation.
 */
#include "panel_app/views/home/debug_tool_box.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/home/debug_tool_actions.h"

#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace panel::detail {

namespace {

// Runs an action whose failure goes to the program's error guard.
void guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (...) {
        // Must be called inside the handler, the only place where the caught exception is still
        // the current one. Nothing is rethrown, so the exception does not travel on into Qt's
        // event handling.
        reportCurrentException();
    }
}

// The relative luminance of an opaque colour (WCAG 2), from 0 to 1.
double luminance(const QColor& colour)
{
    // Undoes the sRGB encoding of one channel before the weights are applied. The weights add up
    // to 1, so white gives 1 and black 0; a mid grey of 0.5 per channel gives about 0.21.
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The theme's colour, darkened until white text on it reads (4.5 : 1)
// whatever the theme: the light themes' own colour would not carry it.
QColor fillUnderWhite(QColor colour)
{
    // White has luminance 1, hence 1.05 on top. The loop ends once the luminance is about 0.183 or
    // less: 0.5 gives 1.05 / 0.55 = 1.9 and is darkened, 0.18 gives 4.57 and stays. Each pass
    // divides the colour's HSV value by 1.1, so the loop comes to an end.
    while (1.05 / (luminance(colour) + 0.05) < 4.5)
        colour = colour.darker(110);
    return colour;
}

// A raised button of the column; "Close this" has the darker fill.
ButtonBase* raisedButton(const QString& key, const QString& text, bool enabled, std::function<void()> action, bool darker = false)
{
    // Created without a parent; adding it to the column's layout hands it to the tool box, which
    // then deletes it.
    auto* button = new ButtonBase;
    button->setObjectName(key);
    button->setText(text);
    ButtonLook look;
    const QColor fill = fillUnderWhite(Theme::current().primaryColor());
    // Darkening a fill that already passes only raises its contrast with white.
    look.fill = darker ? fill.darker(160) : fill;
    look.disabledFill = QColor(0xE0, 0xE0, 0xE0);
    look.content = Qt::white;
    look.disabledContent = QColor(0x9E, 0x9E, 0x9E);
    look.radius = 4;
    look.labelPixelSize = 14;
    button->setLook(look);
    button->setMinimumHeight(36);
    // Read after the text and the look are set, so that the hint can take both into account.
    button->setMinimumWidth(button->sizeHint().width() + 16);
    button->setPressAction(std::move(action));
    button->setButtonEnabled(enabled);
    return button;
}

} // namespace

DebugToolBox::DebugToolBox(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("debug-tool-box"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const bool desktop = Platform::isDesktop();

    // The left alignment keeps a button at its own width instead of stretching it across the
    // column.
    const auto add = [&](ButtonBase* button) { column->addWidget(button, 0, Qt::AlignLeft); };
    add(raisedButton(QStringLiteral("debug-export-current-log"), QStringLiteral("Export current log"), LogFactory::logFilePath().has_value(),
        [] { detach(DebugToolActions::exportCurrentLog()); }));
    add(raisedButton(QStringLiteral("debug-export-all-logs"), QStringLiteral("Export all logs"), true,
        [] { detach(DebugToolActions::exportAllLogs()); }));
    add(raisedButton(QStringLiteral("debug-open-logs-folder"), QStringLiteral("Open logs folder"), desktop,
        [] { guarded(&DebugToolActions::openLogsFolder); }));
    add(raisedButton(QStringLiteral("debug-clean-all-logs"), QStringLiteral("Clean all logs"), true,
        [] { UiDialog::confirm(cleanQuestion, [] { guarded(&DebugToolActions::cleanAllLogs); }); }));
    add(raisedButton(QStringLiteral("debug-reset-software"), QStringLiteral("Reset software"), desktop, [this] {
        // The dialog outlives this panel: it keeps the window, not the panel.
        const QPointer<QWidget> window = this->window();
        // The operations are built only on confirmation. If the window is gone by then the pointer
        // is null and they do nothing, but the configuration is still cleared and the debug tool
        // closed.
        UiDialog::confirm(resetQuestion, [window] { detach(DebugToolActions::resetSoftware(ResetWindow::of(window))); });
    }));
    add(raisedButton(QStringLiteral("debug-unlock-app"), QStringLiteral("unLock App"), !desktop, [] { DebugToolActions::unLockApp(); }));
    add(raisedButton(QStringLiteral("debug-lock-app"), QStringLiteral("Lock App"), !desktop, [] { DebugToolActions::lockApp(); }));
    add(raisedButton(
        QStringLiteral("debug-close"), QStringLiteral("Close this"), true, [] { app().closeDebugTool(); }, true));
}

} // namespace panel::detail
