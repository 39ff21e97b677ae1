#include "panel_app/views/home/runtime/button_runtime.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/precise_sleep.h"
#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/helper/identity_hash.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/home/runtime/button_log_text.h"
#include "panel_app/views/home/runtime/links/device_links.h"
#include "panel_app/views/home/runtime/received_text.h"
#include "panel_app/views/home/runtime/runtime_state.h"

#include <QCoroTimer>
#include <QSet>
#include <QStringBuilder>

#include <array>
#include <charconv>
#include <functional>

namespace panel {

namespace {

using ButtonLogText::describe;

// A button's sequence, tied to the runtime, to the configuration it started
// in and to its devices' links: once any is gone (a release lets the links
// go), nothing more is sent or written.
struct Run {
    explicit Run(const std::shared_ptr<ButtonRuntime>& of, SendPriority sendPriority = SendPriority::interactive)
        : owner(of)
        , scope(of->links().startRun())
        , priority(sendPriority)
    {
    }

    bool live() const
    {
        const std::shared_ptr<ButtonRuntime> runtime = owner.lock();
        return runtime && runtime->links().isCurrent(scope);
    }
    // The runtime of a live run: asked only right after live(), with nothing
    // awaited since.
    ButtonRuntime& runtime() const
    {
        const std::shared_ptr<ButtonRuntime> runtime = owner.lock();
        Q_ASSERT(runtime);
        return *runtime;
    }
    const std::shared_ptr<TouchConfig>& config() const { return scope.config; }

    std::weak_ptr<ButtonRuntime> owner;
    DeviceLinks::Run scope;
    // Background for the queries the program sends by itself (the refresh,
    // the other buttons' states after a press): a press goes before them.
    SendPriority priority;
    // The hold of the button whose press or repeat this is: its commands end with it.
    std::shared_ptr<SendScope> hold;
};

// One command of the button's to a device of the open configuration by its
// UUID; `name` goes into the log tag with the button.
// `answers` tells a reply that holds the command's answer (none: any).
QCoro::Task<CommandOutcome> response(const Run& run, const ITouchButton& button, const std::optional<QString>& deviceUuid, const QString& name,
    const QString& command, bool waitResponse = true, SendPriority priority = SendPriority::interactive,
    std::function<bool(const QString&)> answers = {})
{
    return run.runtime().links().send(deviceUuid,
        {.tag = ButtonLogText::commandTag(button, name),
            .command = command,
            .waitResponse = waitResponse,
            .priority = priority,
            .scope = run.hold,
            .answers = std::move(answers)});
}

QCoro::Task<> waitSeconds(int seconds)
{
    if (seconds > 0)
        co_await preciseSleep(Timings::current().recordSecond * seconds);
}

// A release waits for a Telnet login still under way (the press may have
// started it); false when that login does not complete. A client that is
// not connected yet (the press is still connecting) is left to the command
// path, which connects and logs in: a release that came too soon must not
// be lost, or the device would stay in its pressed state.
QCoro::Task<bool> waitPendingLogin(Run run, std::optional<QString> deviceUuid)
{
    const TouchDevice* device = deviceUuid && run.config() ? run.config()->devices.find(*deviceUuid) : nullptr;
    if (!device || !run.live())
        co_return true;
    QCoro::Task<bool> login = run.runtime().links().waitLogin(*device, Timings::current().releaseLoginLimit);
    if (!co_await std::move(login))
        co_return false;
    co_await preciseSleep(Timings::current().releaseSendPause);
    co_return true;
}

// One command of a set-only sequence: a row of the button's commands, or
// the press or the release half of a press row.
using Step = SetOnlyTouchButton::Row;

enum class Sequence { commands, press, release };

// The decimal digits of a number, without a string of their own.
struct Digits {
    template<typename Number>
    explicit Digits(Number value)
        : end(std::to_chars(chars.data(), chars.data() + chars.size(), value).ptr)
    {
    }
    QLatin1StringView view() const { return QLatin1StringView(chars.data(), end); }

    std::array<char, 24> chars{};
    char* end;
};

// "send for #<delay>(<command> | <name>) button.", in one allocation.
QString sendForLine(int delay, const QString& command, const QString& name)
{
    return QLatin1StringView("send for #") % Digits(delay).view() % QLatin1Char('(') % command % QLatin1StringView(" | ") % name
        % QLatin1StringView(") button.");
}

// Sends the steps one after the other; the first failed command ends the
// sequence with its abort warning.
QCoro::Task<> sendSteps(Run run, std::shared_ptr<SetOnlyTouchButton> button, QList<Step> steps, Sequence sequence)
{
    const QString what = sequence == Sequence::commands ? QStringLiteral("command ")
        : sequence == Sequence::press                   ? QStringLiteral("press command ")
                                                        : QStringLiteral("release command ");
    for (qsizetype k = 0; k < steps.size(); ++k) {
        const Step& step = steps[k];
        if (sequence == Sequence::commands) {
            Log::warningLater([delay = step.delayTime, command = step.command, name = button->name] { return sendForLine(delay, command, name); });
            if (step.delayTime > 0) {
                QCoro::Task<> waiting = waitSeconds(step.delayTime);
                co_await std::move(waiting);
            }
        } else if (sequence == Sequence::release) {
            QCoro::Task<bool> login = waitPendingLogin(run, step.device);
            if (!co_await std::move(login))
                co_return;
        }
        if (!run.live())
            co_return;
        QCoro::Task<CommandOutcome> sending = response(run, *button, step.device, button->name, step.command);
        const CommandOutcome outcome = co_await std::move(sending);
        if (outcome.withdrawn)
            co_return;
        if (outcome.failed) {
            Log::warning(QStringLiteral("Aborted: an error occurred while sending %1%2/%3 for %4 button.")
                             .arg(what)
                             .arg(k + 1)
                             .arg(steps.size())
                             .arg(describe(*button)));
            co_return;
        }
    }
}

// Not a coroutine of its own: it only gathers the steps for sendSteps.
QCoro::Task<> handleSetOnlyButton(Run run, std::shared_ptr<SetOnlyTouchButton> button, Sequence sequence)
{
    QList<Step> steps;
    if (sequence == Sequence::commands) {
        steps = button->rows();
    } else {
        const QList<SetOnlyTouchButton::PressRow> rows = button->pressRows();
        steps.reserve(rows.size());
        for (const SetOnlyTouchButton::PressRow& row : rows)
            steps << Step{row.device, sequence == Sequence::press ? row.pressCommand : row.releaseCommand};
    }
    return sendSteps(std::move(run), std::move(button), std::move(steps), sequence);
}

QCoro::Task<> handleGetOnlyButton(Run run, std::shared_ptr<GetOnlyTouchButton> button)
{
    QString message = button->message;
    for (qsizetype k = 0; k < button->commands.size(); ++k) {
        const QString command = button->commands[k];
        std::optional<QString> reply = QString();
        if (!command.isEmpty()) {
            QCoro::Task<CommandOutcome> sending = response(run, *button, button->device, button->name, command);
            const CommandOutcome outcome = co_await std::move(sending);
            if (!run.live() || outcome.withdrawn)
                co_return;
            reply = outcome.reply;
        }
        if (!reply) {
            button->reply.set(std::nullopt);
            co_return;
        }
        message.replace(QStringLiteral("$GO%1").arg(k + 1), *reply);
    }
    button->reply.set(message);
}

// The index of the first expected text the reply answers; -1 for none.
int statusOf(const QStringList& expResponses, const QString& received)
{
    // Stripped once: a stripped text strips again without a copy.
    const QString reply = StringExtension::strip(received);
    const auto found = std::find_if(expResponses.begin(), expResponses.end(),
        [&reply](const QString& expected) { return ReceivedText::answers(reply, expected); });
    return found == expResponses.end() ? SetAndGetTouchButton::unknownStatus : static_cast<int>(found - expResponses.begin());
}

// A reply that holds one of the button's states holds the answer to its
// query; none when it has no state to answer.
std::function<bool(const QString&)> answersAState(const SetAndGetTouchButton& button)
{
    QStringList states;
    for (const QString& expected : button.expResponses) {
        if (!StringExtension::strip(expected).isEmpty())
            states << expected;
    }
    if (states.isEmpty())
        return {};
    return [states](const QString& reply) {
        return std::any_of(states.begin(), states.end(), [&reply](const QString& state) { return ReceivedText::answers(reply, state); });
    };
}

// The models whose state settles a moment after a set command.
bool settles(DeviceCategory category)
{
    return category == DeviceCategory::dorP4 || category == DeviceCategory::dorP1 || category == DeviceCategory::dorP2;
}

bool underSettleRule(const Run& run, const SetAndGetTouchButton& button)
{
    const TouchDevice* device = button.device && run.config() ? run.config()->devices.find(*button.device) : nullptr;
    if (!device || !settles(device->category))
        return false;
    const QSet<QString> distinct(button.setCommands.begin(), button.setCommands.end());
    const auto expected = std::count_if(button.expResponses.begin(), button.expResponses.end(),
        [](const QString& reply) { return !StringExtension::strip(reply).isEmpty(); });
    return distinct.size() == 1 && expected == 1;
}

// "The button <description> status is: <status>.", in one allocation:
// every reply to a query logs it.
QString statusLine(const SetAndGetTouchButton& button, int status)
{
    return QLatin1StringView("The button ") % describe(button, button.name) % QLatin1StringView(" status is: ") % Digits(status).view()
        % QLatin1Char('.');
}

// Sends the button's get command and sets its status from the reply,
// unless the reply to a query sent later has set it already. The status,
// or none when the run ended first or the reply came too late.
QCoro::Task<std::optional<int>> queryStatus(Run run, std::shared_ptr<SetAndGetTouchButton> button)
{
    const quint64 generation = run.runtime().nextQueryGeneration();
    QCoro::Task<CommandOutcome> sending
        = response(run, *button, button->device, button->name, button->getCommand, true, run.priority, answersAState(*button));
    const CommandOutcome outcome = co_await std::move(sending);
    // A query its hold withdrew tells nothing about the status.
    if (!run.live() || outcome.withdrawn)
        co_return std::nullopt;
    const int status = statusOf(button->expResponses, outcome.reply.value_or(QString()));
    if (!run.runtime().acceptQueryReply(button, generation))
        co_return std::nullopt;
    button->status.set(status);
    Log::info(statusLine(*button, status));
    co_return status;
}

// queryStatus without its result.
QCoro::Task<> runQuery(Run run, std::shared_ptr<SetAndGetTouchButton> button)
{
    QCoro::Task<std::optional<int>> querying = queryStatus(std::move(run), std::move(button));
    co_await std::move(querying);
}

// A press queries the other buttons of `page`, the page it happened on, even
// when another page is shown by then; a query only (the refresh) sends no
// set command and queries no other button.
QCoro::Task<> handleSetAndGetButton(Run run, std::shared_ptr<SetAndGetTouchButton> button, std::shared_ptr<TouchPage> page, bool queryOnly)
{
    if (!run.live())
        co_return;
    const qsizetype n = button->setCommands.size();
    const int s = button->status.value();
    const qsizetype next = s + 1 < n ? s + 1 : 0;
    const bool settle = underSettleRule(run, *button);
    if (settle) {
        QCoro::Task<std::optional<int>> first = queryStatus(run, button);
        const std::optional<int> status = co_await std::move(first);
        if (!run.live() || status != SetAndGetTouchButton::unknownStatus)
            co_return;
    }

    std::optional<QString> setResult = QString();
    if (!queryOnly && n > 0) {
        QCoro::Task<> waiting = waitSeconds(button->delayAt(next));
        co_await std::move(waiting);
        if (!run.live())
            co_return;
        QCoro::Task<CommandOutcome> sending = response(run, *button, button->device, button->name, button->setCommands[next]);
        const CommandOutcome outcome = co_await std::move(sending);
        if (!run.live())
            co_return;
        setResult = outcome.failed ? std::nullopt : outcome.reply;
    }
    if (!setResult)
        co_return;
    if (settle) {
        co_await preciseSleep(Timings::current().settleRequery);
        if (!run.live())
            co_return;
    }
    QCoro::Task<std::optional<int>> query = queryStatus(run, button);
    co_await std::move(query);
    if (setResult->isEmpty() || !run.live() || !page || !page->layout)
        co_return;
    for (const std::shared_ptr<TouchLayoutElement>& element : page->layout->elements) {
        auto other = std::dynamic_pointer_cast<SetAndGetTouchButton>(element ? element->button : nullptr);
        if (other && other != button) {
            Run background = run;
            background.priority = SendPriority::background;
            // Another button's state: neither its hold's to end nor to wait for.
            background.hold.reset();
            detach(runQuery(std::move(background), std::move(other)));
        }
    }
}

// Binds the sink to `newSource` (none unbinds it), in both directions.
void routeSink(const std::shared_ptr<SinkTouchButton>& sink, const std::shared_ptr<SourceTouchButton>& newSource)
{
    if (const std::shared_ptr<SourceTouchButton> oldSource = sink->source.value().lock()) {
        ButtonRefSet<SinkTouchButton> sinks = oldSource->sinks.value();
        sinks.remove(sink.get());
        oldSource->sinks.set(std::move(sinks));
    }
    if (newSource) {
        ButtonRefSet<SinkTouchButton> sinks = newSource->sinks.value();
        sinks.insert(sink);
        newSource->sinks.set(std::move(sinks));
    }
    ++sink->routings;
    sink->source.set(ButtonRef<SourceTouchButton>(newSource));
}

// The first source of `page` whose value, in place of "$SRC" in the sink's
// expected text, gives the device's answer; none when the answer names no
// source of the page (the sink is unrouted, or routed to an input the page
// does not offer).
std::shared_ptr<SourceTouchButton> sourceAnswered(const SinkTouchButton& sink, const TouchPage* page, const QString& answer)
{
    if (!page || !page->layout)
        return nullptr;
    const QString expected = StringExtension::strip(sink.expResponse);
    for (const std::shared_ptr<TouchLayoutElement>& element : page->layout->elements) {
        auto source = std::dynamic_pointer_cast<SourceTouchButton>(element ? element->button : nullptr);
        if (source && ReceivedText::answers(answer, QString(expected).replace(QStringLiteral("$SRC"), source->value)))
            return source;
    }
    return nullptr;
}

// A press sets the sink's route and queries it; a query only (the refresh)
// asks the device where the sink is routed. Either way the sink then shows
// what the device answered, on `page` (the page the press or the refresh
// ran on): bound to the page's source that the answer names, or unbound.
// Nothing is written to the device for an answer: another panel, the
// switcher's front panel or a scheduler may have made that route. A send
// that got no answer tells nothing about the route, which stays as it is,
// and a sink without a get command has nothing to read: it keeps the route
// its person made (a one-way matrix answers nothing). False when the run
// ended or a command failed: the sequence that asked ends.
QCoro::Task<bool> updateSinkButtonStatus(Run run, std::shared_ptr<SinkTouchButton> sink, std::shared_ptr<TouchPage> page, bool queryOnly)
{
    if (!run.live())
        co_return false;
    const std::shared_ptr<SourceTouchButton> source = sink->source.value().lock();
    const QString value = source ? source->value : QString();
    const auto withValue = [&value](QString text) { return text.replace(QStringLiteral("$SRC"), value); };
    const quint64 routing = sink->routings;
    const bool readable = !StringExtension::strip(sink->getCommand).isEmpty();
    if (queryOnly && !readable)
        co_return true;

    // An answer is about the routing it asked about: when the sink was routed
    // anew while it waited (a slow switcher, a press meanwhile, even to the
    // same source), it tells nothing about the sink's present route.
    const auto stillAsAsked = [&sink, routing] {
        if (sink->routings == routing)
            return true;
        Log::debug(QStringLiteral("The button2 %1 was routed anew while its state was asked: the answer is dropped.").arg(describe(*sink)));
        return false;
    };
    const auto unanswered = [&sink](const char* command) {
        Log::info(
            QStringLiteral("The button2 %1 got no answer to its %2 command: its route is kept.").arg(describe(*sink), QLatin1StringView(command)));
    };

    if (!queryOnly) {
        QCoro::Task<CommandOutcome> setting = response(run, *sink, sink->device, sink->name, withValue(sink->setCommand));
        const CommandOutcome outcome = co_await std::move(setting);
        if (!run.live())
            co_return false;
        if (!stillAsAsked())
            co_return !outcome.failed;
        if (!outcome.reply) {
            unanswered("set");
            co_return !outcome.failed;
        }
        if (!readable) {
            Log::info(QStringLiteral("The button2 %1 has no get command: its route is kept.").arg(describe(*sink)));
            co_return true;
        }
    }
    // An answer about this sink has the form of its expected text, whichever
    // source it names: a line of another form (a route change the switcher
    // announces about another output) is no answer to this question.
    const QString expected = StringExtension::strip(sink->expResponse);
    std::function<bool(const QString&)> aboutThisSink;
    if (!expected.isEmpty())
        aboutThisSink = [expected](const QString& reply) { return ReceivedText::hasForm(reply, expected, u"$SRC"); };
    QCoro::Task<CommandOutcome> getting
        = response(run, *sink, sink->device, sink->name, withValue(sink->getCommand), true, run.priority, std::move(aboutThisSink));
    const CommandOutcome outcome = co_await std::move(getting);
    if (!run.live())
        co_return false;
    if (!stillAsAsked())
        co_return !outcome.failed;
    if (!outcome.reply) {
        unanswered("get");
        co_return !outcome.failed;
    }
    const bool confirmed = ReceivedText::answers(*outcome.reply, withValue(expected));
    Log::info(QStringLiteral("The button2 %1 status is: %2.").arg(describe(*sink), confirmed ? QStringLiteral("true") : QStringLiteral("false")));
    if (confirmed)
        co_return true;
    const std::shared_ptr<SourceTouchButton> answered = sourceAnswered(*sink, page.get(), *outcome.reply);
    if (answered)
        Log::info(QStringLiteral("The device routes the sink button %1 to source button %2.").arg(describe(*sink), describe(*answered)));
    else
        Log::info(QStringLiteral("The device routes the sink button %1 to no source of its page.").arg(describe(*sink)));
    routeSink(sink, answered);
    co_return true;
}

// updateSinkButtonStatus without its result: the refresh of one sink.
QCoro::Task<> refreshSink(Run run, std::shared_ptr<SinkTouchButton> sink, std::shared_ptr<TouchPage> page)
{
    QCoro::Task<bool> asking = updateSinkButtonStatus(std::move(run), std::move(sink), std::move(page), true);
    co_await std::move(asking);
}

// A person's tap writes one route, the tapped sink's: its set command, or
// its set-null command when no source is held. The other sinks of the old
// and the new source are only read, as the refresh reads them: the panel
// may only have seen their routes (made by another panel, the switcher's
// front panel or a scheduler), and writing them back would undo routes
// made elsewhere since.
QCoro::Task<> handleSinkButton(Run run, std::shared_ptr<SinkTouchButton> sink, std::shared_ptr<SourceTouchButton> newSource,
    std::shared_ptr<TouchPage> page)
{
    const std::shared_ptr<SourceTouchButton> oldSource = sink->source.value().lock();
    routeSink(sink, newSource);
    if (newSource) {
        Log::info(QStringLiteral("The sink button %1 will bind to source button %2.").arg(describe(*sink), describe(*newSource)));
        QCoro::Task<bool> setting = updateSinkButtonStatus(run, sink, page, false);
        if (!co_await std::move(setting))
            co_return;
    } else {
        Log::info(QStringLiteral("The sink button %1 will unbind from its source button.").arg(describe(*sink)));
        if (!sink->setNullCommand.isEmpty()) {
            QCoro::Task<CommandOutcome> unbinding = response(run, *sink, sink->device, sink->name, sink->setNullCommand, false);
            co_await std::move(unbinding);
            if (!run.live())
                co_return;
        }
    }
    QList<std::shared_ptr<SinkTouchButton>> others;
    for (const std::shared_ptr<SourceTouchButton>& source : {oldSource, newSource}) {
        if (!source)
            continue;
        for (const std::shared_ptr<SinkTouchButton>& each : source->sinks.value().buttons()) {
            if (each != sink && !others.contains(each))
                others << each;
        }
    }
    // Other buttons' states: they give way to presses, and are neither the
    // tap's hold's to end nor to wait for.
    Run reading = run;
    reading.priority = SendPriority::background;
    reading.hold.reset();
    for (const std::shared_ptr<SinkTouchButton>& each : others) {
        QCoro::Task<bool> asking = updateSinkButtonStatus(reading, each, page, true);
        if (!co_await std::move(asking))
            co_return;
    }
}

// "Tap a <type> button: #<hash>.", in one allocation.
QString tapLine(TouchButtonType type, std::size_t hash)
{
    return QLatin1StringView("Tap a ") % ButtonLogText::typeText(type) % QLatin1StringView(" button: #") % Digits(hash).view() % QLatin1Char('.');
}

QCoro::Task<> handleAllInOneButton(Run run, std::shared_ptr<AllInOneTouchButton> button, std::shared_ptr<TouchPage> page);

// Starts the button by its kind, pressed on `page`, a sink bound to
// `sinkSource`; a source is held. Releasing the held source is the caller's.
void startButton(ButtonRuntime& runtime, const std::shared_ptr<ITouchButton>& button, const std::shared_ptr<TouchPage>& page,
    const std::shared_ptr<SourceTouchButton>& sinkSource, std::shared_ptr<SendScope> scope = nullptr)
{
    // The press's lines are made and logged after its turn: its bytes go out first.
    Log::infoLater([type = button->type(), hash = identityHash(button.get())] { return tapLine(type, hash); });
    Run run{runtime.shared_from_this()};
    run.hold = std::move(scope);
    switch (button->type()) {
    case TouchButtonType::setOnly: {
        auto setOnly = std::static_pointer_cast<SetOnlyTouchButton>(button);
        const Sequence sequence = setOnly->mode == SetOnlyTouchButtonMode::pressAndRelease ? Sequence::press : Sequence::commands;
        detach(handleSetOnlyButton(run, std::move(setOnly), sequence));
        break;
    }
    case TouchButtonType::setAndGet:
        detach(handleSetAndGetButton(run, std::static_pointer_cast<SetAndGetTouchButton>(button), page, false));
        break;
    case TouchButtonType::getOnly:
        detach(handleGetOnlyButton(run, std::static_pointer_cast<GetOnlyTouchButton>(button)));
        break;
    case TouchButtonType::source:
        runtime.heldSource().hold(std::static_pointer_cast<SourceTouchButton>(button));
        break;
    case TouchButtonType::sink:
        detach(handleSinkButton(run, std::static_pointer_cast<SinkTouchButton>(button), sinkSource, page));
        break;
    case TouchButtonType::allInOne:
        detach(handleAllInOneButton(run, std::static_pointer_cast<AllInOneTouchButton>(button), page));
        break;
    case TouchButtonType::sourceAndSink:
    case TouchButtonType::matrix:
        break;
    }
}

// The members run one after the other, each after its delay. The source a
// member selects stays selected for every member after it, whatever their
// delays and kinds (a scene routes one source to several sinks); it is
// released once the members have started, unless the last one selected it.
QCoro::Task<> handleAllInOneButton(Run run, std::shared_ptr<AllInOneTouchButton> button, std::shared_ptr<TouchPage> page)
{
    const QList<std::shared_ptr<TouchLayoutElement>> members = button->touchLayoutElements;
    std::shared_ptr<SourceTouchButton> selected;
    bool lastSelected = false;
    for (qsizetype k = 0; k < members.size(); ++k) {
        const std::shared_ptr<ITouchButton> member = members[k] ? members[k]->button : nullptr;
        if (!member)
            break;
        QCoro::Task<> waiting = waitSeconds(k == 0 ? 0 : button->delayAt(k));
        co_await std::move(waiting);
        if (!run.live())
            co_return;
        Log::info(QStringLiteral("_handleAllInOneButton name:") + QString::fromStdString(member->toJson().dump()));
        // A member that is itself an all-in-one (a file can say so, or a
        // swap made it one) would run without end.
        if (member->type() == TouchButtonType::allInOne) {
            Log::warning(QStringLiteral("_handleAllInOneButton skips the member %1: it holds an All in One button.").arg(describe(*member)));
            continue;
        }
        ButtonRuntime& runtime = run.runtime();
        if (runtime.editable())
            continue;
        try {
            startButton(runtime, member, page, selected ? selected : runtime.heldSource().button());
        } catch (const std::exception& error) {
            Log::error(QStringLiteral("_handleAllInOneButton exception:"),
                {.error = QString::fromUtf8(error.what()), .stackTrace = currentStackTrace()});
        }
        lastSelected = member->type() == TouchButtonType::source;
        if (lastSelected)
            selected = std::static_pointer_cast<SourceTouchButton>(member);
    }
    if (selected && !lastSelected && run.live() && run.runtime().heldSource().button() == selected)
        run.runtime().heldSource().release();
}

} // namespace

ButtonRuntime::ButtonRuntime(std::shared_ptr<DeviceLinks> links, std::shared_ptr<const RuntimeState> state, SideLight light)
    : m_links(std::move(links))
    , m_state(std::move(state))
    , m_held(std::move(light))
{
}

bool ButtonRuntime::editable() const
{
    return m_state->editable;
}

bool ButtonRuntime::acceptQueryReply(const std::shared_ptr<SetAndGetTouchButton>& button, quint64 generation)
{
    std::erase_if(m_queryGenerations, [](const auto& entry) { return entry.first.expired(); });
    quint64& applied = m_queryGenerations[button];
    if (generation <= applied)
        return false;
    applied = generation;
    return true;
}

namespace {

// Ends the button's hold, if it has one.
void endHoldIn(std::map<std::weak_ptr<ITouchButton>, std::shared_ptr<SendScope>, std::owner_less<>>& holds,
    const std::shared_ptr<ITouchButton>& button)
{
    std::erase_if(holds, [](const auto& entry) { return entry.first.expired(); });
    const auto found = holds.find(button);
    if (found == holds.end())
        return;
    found->second->end();
    holds.erase(found);
}

bool isPressAndRelease(const ITouchButton& button)
{
    return button.type() == TouchButtonType::setOnly
        && static_cast<const SetOnlyTouchButton&>(button).mode == SetOnlyTouchButtonMode::pressAndRelease;
}

} // namespace

void ButtonRuntime::hold(const std::shared_ptr<ITouchButton>& button, bool held)
{
    if (!button)
        return;
    endHoldIn(m_repeating, button);
    if (held)
        m_repeating.emplace(button, std::make_shared<SendScope>(SendScope::AtEnd::withdrawQueued));
}

void ButtonRuntime::press(const std::shared_ptr<ITouchButton>& button, const std::shared_ptr<TouchPage>& page)
{
    if (!button)
        return;
    const bool sink = button->type() == TouchButtonType::sink;
    if (!sink)
        m_held.release();
    if (editable())
        return;
    std::shared_ptr<SendScope> scope;
    if (const auto repeating = m_repeating.find(button); repeating != m_repeating.end()) {
        // A repeat waits for nobody: a tick while the last one still waits
        // for its device is left out, as the refresh and the keep-alive
        // leave out theirs, or repeats would pile up behind a slow device
        // and go out long after the release.
        if (repeating->second->busy()) {
            Log::debug(QStringLiteral("The button %1 still waits for its last repeat, this one is left out.").arg(describe(*button)));
            return;
        }
        scope = repeating->second;
    } else if (isPressAndRelease(*button)) {
        endHoldIn(m_pressed, button);
        scope = std::make_shared<SendScope>(SendScope::AtEnd::endReplyWaits);
        m_pressed.emplace(button, scope);
    }
    switch (button->type()) {
    case TouchButtonType::source:
    case TouchButtonType::sourceAndSink:
    case TouchButtonType::matrix:
    case TouchButtonType::allInOne:
        // A source stays held; the matrix kinds run nothing; an all-in-one's
        // members select and release their own source.
        startButton(*this, button, page, nullptr);
        break;
    default:
        // The sink's handler has read the held source before it is released.
        startButton(*this, button, page, m_held.button(), std::move(scope));
        if (sink)
            m_held.release();
        break;
    }
}

void ButtonRuntime::release(const std::shared_ptr<ITouchButton>& button)
{
    if (!button)
        return;
    // Ended in edit mode too: a press of its own must not wait on.
    endHoldIn(m_pressed, button);
    if (editable() || button->type() != TouchButtonType::setOnly)
        return;
    auto setOnly = std::static_pointer_cast<SetOnlyTouchButton>(button);
    if (setOnly->mode != SetOnlyTouchButtonMode::pressAndRelease)
        return;
    Log::info(QStringLiteral("release a %1 button: #%2 mode:%3.")
                  .arg(ButtonLogText::typeText(*button), ButtonLogText::hashCode(button.get()), enumText(setOnly->mode)));
    detach(handleSetOnlyButton(Run{shared_from_this()}, std::move(setOnly), Sequence::release));
}

QCoro::Task<> ButtonRuntime::refreshSetAndGetButton(std::shared_ptr<SetAndGetTouchButton> button)
{
    // Not a coroutine: the run starts live, in the configuration open now.
    Run run{shared_from_this(), SendPriority::background};
    // Only the models that settle after a set ask more of a refresh than its query.
    if (underSettleRule(run, *button))
        return handleSetAndGetButton(std::move(run), std::move(button), nullptr, true);
    return runQuery(std::move(run), std::move(button));
}

QCoro::Task<> ButtonRuntime::refreshSinkButton(std::shared_ptr<SinkTouchButton> sink, std::shared_ptr<TouchPage> page)
{
    return refreshSink(Run{shared_from_this(), SendPriority::background}, std::move(sink), std::move(page));
}

} // namespace panel
