/*
 * Runs the commands of the toolbar, the menus and the window: creating, loading and exporting
 * configurations, opening the tool dialogs, the usage guide and the question before closing. The
 * long ones are coroutines that wait for dialogs and file work; they hold the controller through a
 * QPointer and test it after a wait before they use it again. Loading and both exports share the
 * busy flag, which is set only once the questions are answered and is therefore tested again after
 * them. A created or loaded configuration takes the same steps: the copied button is forgotten,
 * editing is switched on, then the application state receives it.
 */
#include "panel_app/views/home/home_commands.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/modules/io/pack_error.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/await_closed.h"
#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/utils/helper/identity_hash.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/ui_create_dialog_content.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/icon/ui_icon.h"
#include "panel_app/views/guide/guide.h"
#include "panel_app/views/home/home_button_editing.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/project_check.h"
#include "panel_app/views/home/runtime/running_configuration.h"

#include <QCoroTimer>

#include <exception>

namespace panel {

namespace {

// Pink marks problems that stop a save, yellow those that a template export may pass over, red a
// failed export.
const QColor pinkWarning(0xFF, 0x40, 0x81);
const QColor yellowWarning(0xFF, 0xC1, 0x07);
const QColor redError(0xF4, 0x43, 0x36);

QWidget* statusIcon(const QString& name, const QColor& color, double size)
{
    return UiIcon::svg(name, {.color = color, .width = size, .height = size});
}

// Rethrowing is the way to look into an exception_ptr. The pointer must not be null, which the
// callers test first; anything not derived from std::exception gets the general text.
QString errorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return QString::fromUtf8(caught.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// Asks `question` and waits for the answer, looking every `step`. A dialog
// that closes without an answer (closed from outside) answers false.
QCoro::Task<bool> ask(QString question, UiDialog::ConfirmOptions options, std::chrono::milliseconds step)
{
    // Shared with both callbacks, so the place they write to stays alive even if this coroutine is
    // destroyed while the dialog is open. Empty means not answered yet.
    auto answer = std::make_shared<std::optional<bool>>();
    // Replaces any onCancel that the caller put into the options.
    options.onCancel = [answer] { *answer = false; };
    const OverlayHandle dialog = UiDialog::confirm(
        question, [answer] { *answer = true; }, std::move(options));
    // The answer is looked at before the dialog's state, so a dialog that was answered and then
    // closed still gives its answer. An answer is noticed at the next look, up to about one `step`
    // later.
    while (!answer->has_value()) {
        if (!dialog.isOpen())
            co_return false;
        co_await QCoro::sleepFor(step);
    }
    // The first star reaches the shared optional, the second its value, which the loop has made
    // sure of.
    co_return **answer;
}

} // namespace

HomeCommands::HomeCommands(HomeLogic& home)
    : m_home(home)
{
}

// The order is relied upon elsewhere: onClickToolButton switches on the index, and the three
// openers take their names by 0, 1 and 2. A new or moved entry needs all of them changed.
const QStringList& HomeCommands::toolNames()
{
    static const QStringList names{QStringLiteral("Device Management"), QStringLiteral("Trigger Management"), QStringLiteral("Transfer Management")};
    return names;
}

void HomeCommands::setBusy(bool value)
{
    // An unchanged value returns early, so the screens are not notified for nothing.
    if (m_busy == value)
        return;
    m_busy = value;
    m_home.update();
}

void HomeCommands::installConfiguration(std::shared_ptr<TouchConfig> config, const QString& verb)
{
    AppLogic* state = m_home.state();
    if (!state || !config)
        return;
    // Logged while `config` still holds the object: the last line moves it away, and its identity
    // could not be read from it after that.
    Log::info(QStringLiteral("%1 a new configuration: #%2.").arg(verb, identityHashText(config.get())));
    m_home.buttonEditing().forgetCopiedButton();
    if (!state->editable())
        state->setEditable(true);
    detach(state->setConfig(std::move(config)));
}

void HomeCommands::onConfigurationNew()
{
    AppLogic* state = m_home.state();
    if (!state)
        return;
    QPointer<HomeLogic> self(&m_home);
    // One opener for both ways: called directly when no configuration is open, otherwise handed to
    // the question as its confirm action.
    auto open = [self] {
        showCreatingDialog([self](std::shared_ptr<TouchConfig> config) {
            if (self)
                self->commands().installConfiguration(std::move(config), QStringLiteral("Create"));
        });
    };
    if (!state->config()) {
        open();
        return;
    }
    m_home.running().stopKeepAlive();
    UiDialog::confirm(QStringLiteral("The new configuration will overwrite the current configuration. Do you want to continue?"), open);
}

QCoro::Task<> HomeCommands::onConfigurationLoad()
{
    if (m_busy)
        co_return;
    QPointer<HomeLogic> self(&m_home);
    AppLogic* state = m_home.state();
    if (!state)
        co_return;
    if (state->config()) {
        m_home.running().stopKeepAlive();
        QCoro::Task<bool> asking = ask(QStringLiteral("The current configuration will be abandoned if you open a file. Do you want to continue?"), {},
            Timings::current().dialogPollStepFast);
        const bool proceed = co_await std::move(asking);
        // The busy flag is not set while the question is open, so another load or an export may
        // have begun meanwhile; it is tested again together with the controller and the answer.
        if (!self || !proceed || m_busy)
            co_return;
    }
    setBusy(true);
    // Three outcomes follow: a failure, a configuration, or neither. With neither, no alert is
    // shown and the open configuration stays.
    std::shared_ptr<TouchConfig> config;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::shared_ptr<TouchConfig>> loading = ConfigIO::loadAsInstance({
            .dialogTitle = QStringLiteral("Please select a configuration file to load."),
            .extension = QStringLiteral("orvane"),
        });
        config = co_await std::move(loading);
    } catch (...) {
        // Has to be called inside the handler, where the exception is still the current one; the
        // next line keeps it for the handling further down.
        reportCurrentException();
        failure = std::current_exception();
    }
    // Must come before any member is used: this object is reached through the controller and
    // cannot be relied on once that has gone.
    if (!self)
        co_return;
    if (failure) {
        Log::error(QStringLiteral("Can't load configuration file."), {.error = errorText(failure), .stackTrace = currentStackTrace()});
        // A file past the reading limits is well formed: the key and the
        // bound say what to look at.
        QString shown = QStringLiteral("Can't load configuration file. Please check the file format or version.");
        // Thrown once more only to sort it by type. A limit error adds its own text on a second
        // line; the others keep the general message, their text being in the log already.
        try {
            std::rethrow_exception(failure);
        } catch (const ConfigLimitError& e) {
            shown += QLatin1Char('\n') + QString::fromStdString(e.what());
        } catch (...) {
        }
        UiDialog::alert(shown);
    } else if (config) {
        // The state is asked for again, because the pointer read at the start dates from before
        // the waits.
        AppLogic* current = m_home.state();
        if (current) {
            m_home.buttonEditing().forgetCopiedButton();
            if (!current->editable())
                current->setEditable(true);
            // Taken before the move below, which leaves `config` null.
            const QString identity = identityHashText(config.get());
            detach(current->setConfig(std::move(config)));
            Log::info(QStringLiteral("Load a new configuration: #%1.").arg(identity));
        }
    }
    // Reached after a failure, a loaded configuration and an empty result alike; a way out that
    // skipped it would leave loading and exporting blocked.
    setBusy(false);
}

QCoro::Task<> HomeCommands::onConfigurationSave()
{
    AppLogic* state = m_home.state();
    const std::shared_ptr<TouchConfig> config = state ? state->config() : nullptr;
    if (!config || m_busy)
        co_return;
    const QStringList problems = ProjectCheck::problems(*config);
    const QString opening = QStringLiteral("Cannot export this project because");
    const QString closing = QStringLiteral("Please check your configuration carefully and try again.");
    // A single problem is set into the sentence after "because", hence the lower case. Two or more
    // become a numbered list, aligned left in a wider dialog.
    if (problems.size() == 1) {
        UiDialog::alert(opening + QLatin1Char(' ') + problems.first().toLower() + QLatin1Char(' ') + closing,
            {.height = 270, .icon = statusIcon(QStringLiteral("icon-warning"), pinkWarning, 48), .padding = QMargins(20, 0, 20, 0), .width = 450});
        co_return;
    }
    if (problems.size() > 1) {
        UiDialog::alert(opening + QStringLiteral(":\n") + ProjectCheck::numberedList(problems) + QLatin1Char('\n') + closing,
            {.height = 340,
                .icon = statusIcon(QStringLiteral("icon-warning"), pinkWarning, 48),
                .padding = QMargins(20, 0, 20, 0),
                .textAlign = Qt::AlignLeft,
                .width = 500});
        co_return;
    }
    // Reached only without problems. The busy flag is left to exportProject, which sets and clears
    // it.
    QCoro::Task<> exporting
        = exportProject(&m_home, QStringLiteral("orvane"), ProjectCheck::fileName(*config), config, QStringLiteral("configuration"));
    co_await std::move(exporting);
}

QCoro::Task<> HomeCommands::onTemplateExport()
{
    AppLogic* state = m_home.state();
    const std::shared_ptr<TouchConfig> config = state ? state->config() : nullptr;
    if (!config || m_busy)
        co_return;
    QPointer<HomeLogic> self(&m_home);
    const QStringList problems = ProjectCheck::problems(*config);
    // Problems do not stop a template, unlike a save: they are listed in a question, and the
    // export goes on if the user agrees.
    if (!problems.isEmpty()) {
        QCoro::Task<bool> asking = ask(QStringLiteral("Warning: Your configuration project is not completed. Are you sure you want to export it "
                                                      "as a template file?\n\n[Checklist]\n")
                + ProjectCheck::numberedList(problems) + QLatin1Char('\n'),
            {.height = 360,
                .icon = statusIcon(QStringLiteral("icon-warning"), yellowWarning, 48),
                .padding = QMargins(20, 0, 20, 0),
                .textAlign = Qt::AlignLeft,
                .width = 500},
            Timings::current().dialogPollStepFast);
        const bool proceed = co_await std::move(asking);
        if (!self || !proceed || m_busy)
            co_return;
    }
    // A copy without addresses: the open configuration keeps its own.
    std::shared_ptr<TouchConfig> copy = config->copy();
    // Bound by reference, so the addresses are cleared in the copy's own entries and not in
    // temporaries.
    for (auto& [uuid, device] : copy->devices)
        device.ip.clear();
    QCoro::Task<> exporting = exportProject(self, QStringLiteral("template"), ProjectCheck::fileName(*copy), copy, QStringLiteral("template"));
    co_await std::move(exporting);
}

// Static, with its parameters taken by value: the coroutine keeps its own copies through the waits
// and does not depend on the HomeCommands object living on. The proposed name joins `fileName` and
// `extension`, so "demo" and "orvane" give "demo.orvane".
QCoro::Task<> HomeCommands::exportProject(QPointer<HomeLogic> self, QString extension, QString fileName, std::shared_ptr<TouchConfig> config,
    QString what)
{
    // Tested here for both exports, before the flag is taken; from here on the flag must be given
    // back at the end.
    if (!self || self->commands().busy())
        co_return;
    self->commands().setBusy(true);
    std::optional<QString> path;
    std::exception_ptr failure;
    try {
        // The text is produced by a callback that holds the configuration itself, so the object
        // lives as long as the callback does. An exception that comes out of the awaited export
        // lands in the handler below.
        QCoro::Task<std::optional<QString>> writing = ConfigIO::exportToFile([config] { return ConfigLimits::checkedText(*config); },
            {
                .dialogTitle = QStringLiteral("Please select a path to save this %1.").arg(what),
                .extension = extension,
                .fileName = fileName + QLatin1Char('.') + extension,
                .confirmOverwrite = [](QString) -> QCoro::Task<bool> {
                    // Asked through the same polling helper as the other questions; closing the
                    // dialog without an answer counts as no.
                    QCoro::Task<bool> asking
                        = ask(QStringLiteral("Do you want to overwrite the existing file?"), {.height = 200}, Timings::current().dialogPollStepFast);
                    co_return co_await std::move(asking);
                },
            });
        path = co_await std::move(writing);
    } catch (...) {
        // Only kept here and dealt with after the handler. An empty path without a failure means
        // that nothing was exported, and it is neither logged nor alerted.
        failure = std::current_exception();
    }
    if (failure) {
        const QString message = QStringLiteral("Failed to export this %1.").arg(what);
        Log::error(message, {.error = errorText(failure), .stackTrace = currentStackTrace()});
        // A size the user can mend is said; other causes are in the log.
        QString shown = message;
        // Size and limit errors add their own text below the message; any other type is swallowed
        // here, as it was logged above.
        try {
            std::rethrow_exception(failure);
        } catch (const PackSizeError& e) {
            shown += QLatin1Char('\n') + QString::fromStdString(e.what());
        } catch (const ConfigLimitError& e) {
            shown += QLatin1Char('\n') + QString::fromStdString(e.what());
        } catch (...) {
        }
        UiDialog::alert(shown, {.icon = statusIcon(QStringLiteral("icon-error"), redError, 48)});
    } else if (path) {
        Log::info(QStringLiteral("Exported the configuration #%1 to `%2`.").arg(identityHashText(config.get()), *path));
    }
    // The controller may have gone during the writing, and the flag with it. Failure and success
    // both pass here, so the flag does not stay set.
    if (self)
        self->commands().setBusy(false);
}

void HomeCommands::showSetting()
{
    m_toolMenuVisible = !m_toolMenuVisible;
    m_home.update();
}

void HomeCommands::onClickToolButton(const QString& name)
{
    // The index in toolNames picks the command: "Trigger Management" is at 1 and opens the trigger
    // dialog. An unknown name gives -1 and falls to the default.
    switch (toolNames().indexOf(name)) {
    case 0:
        onDeviceManage();
        break;
    case 1:
        onTriggerManage();
        break;
    case 2:
        onTransferManage();
        break;
    default:
        break;
    }
}

void HomeCommands::onDeviceManage()
{
    openFromToolMenu(m_launchers.deviceManagement, toolNames().value(0));
}

void HomeCommands::onTriggerManage()
{
    openFromToolMenu(m_launchers.triggerManagement, toolNames().value(1));
}

void HomeCommands::onTransferManage()
{
    openFromToolMenu(m_launchers.transferManagement, toolNames().value(2));
}

void HomeCommands::openFromToolMenu(const std::function<void()>& launcher, const QString& name)
{
    // An unset launcher is only logged, since calling an empty std::function would throw. The menu
    // is hidden in both cases.
    if (launcher)
        launcher();
    else
        Log::info(QStringLiteral("`%1` is not available in this build yet.").arg(name));
    m_toolMenuVisible = false;
    m_home.update();
}

void HomeCommands::onSettingsButtonTap()
{
    const AppLogic* state = m_home.state();
    // The settings need an open configuration that may be edited; otherwise the tap is ignored
    // without a message.
    if (!state || !state->config() || !state->editable())
        return;
    if (!m_launchers.settings) {
        Log::info(QStringLiteral("`Settings` is not available in this build yet."));
        return;
    }
    // The callback handed over only writes a log line; it changes nothing in this class.
    m_launchers.settings([] { Log::info(QStringLiteral("The advanced properties of configuration may have been modified.")); });
}

void HomeCommands::startUsageGuide(QWidget* context)
{
    Log::info(QStringLiteral("Start usage guide."));
    Guide::appCtrl().start(context);
}

void HomeCommands::exitUsageGuide()
{
    Log::info(QStringLiteral("Exit usage guide."));
    // Takes the open configuration away, so the commands that test for one find none, and a new
    // one can then be created without the overwrite question.
    if (AppLogic* state = m_home.state())
        detach(state->setConfig(nullptr));
}

void HomeCommands::onSupportButtonTap()
{
    // This button acts on the desktop only, while onEmptyIconTap acts on the panel only; both end
    // in the same call on the application state.
    if (!Platform::isDesktop())
        return;
    if (AppLogic* state = m_home.state())
        state->willOpenDebugTool();
}

void HomeCommands::onSupportButtonEnter()
{
    // Repeated enter events change nothing, so the screens are notified only when the hover state
    // really turns.
    if (m_supportHovered)
        return;
    m_supportHovered = true;
    m_home.update();
}

void HomeCommands::onSupportButtonExit()
{
    if (!m_supportHovered)
        return;
    m_supportHovered = false;
    m_home.update();
}

void HomeCommands::onEmptyIconTap()
{
    if (!Platform::isPanel())
        return;
    if (AppLogic* state = m_home.state())
        state->willOpenDebugTool();
}

void HomeCommands::onTitleTap()
{
    onEmptyIconTap();
}

QCoro::Task<bool> HomeCommands::onWindowWillClose()
{
    // One question at a time: a second request while it is open is no answer.
    if (m_closeQuestionOpen)
        co_return false;
    // Set before the first wait; set later, a second request could open another dialog in between.
    m_closeQuestionOpen = true;
    QPointer<HomeLogic> self(&m_home);
    QCoro::Task<bool> asking = ask(QStringLiteral("Are you sure you want to exit the application?"), {}, Timings::current().dialogPollStep);
    const bool answer = co_await std::move(asking);
    // Cleared after either answer, so that the question can be asked again after a no. The answer
    // itself is a local and can be returned even when the controller has gone.
    if (self)
        self->commands().m_closeQuestionOpen = false;
    co_return answer;
}

} // namespace panel
