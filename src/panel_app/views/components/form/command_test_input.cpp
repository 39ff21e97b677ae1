/*
 * Sends a form field's command to a device once and shows how it went. startTest() copies the
 * device and the text, gets a client and starts the coroutine Run::execute(), which waits through
 * connect, login and send and reports to onFail() or onSuccess(). Both first call clean(), which
 * closes the client and checks the run's number against m_run, so a stopped run changes nothing.
 * The state is in m_status, m_resultText and m_testEnabled; redraw() carries it to the field, the
 * button, the bar and the message, and must follow a change to it.
 */
#include "panel_app/views/components/form/command_test_input.h"

#include "panel_app/domain/value/enum_labels.h"
#include "panel_app/modules/transmission/i_client.h"
#include "panel_app/modules/transmission/socket_exception.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/utils/logger/outside_text.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_dropdown.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/ui_labeled.h"
#include "panel_app/views/components/others/ui_button.h"
#include "panel_app/views/home/runtime/links/link_clients.h"

#include <QCoroTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace panel::detail {

namespace {

constexpr int fieldWidth = 360;
constexpr int fieldHeight = 64;
constexpr int buttonTop = 17;
constexpr int buttonRight = 10;
constexpr int barHeight = 2;
constexpr int resultGap = 10;
constexpr std::chrono::milliseconds sweepPeriod{500};

QString tagOf(const TouchDevice& device)
{
    return QStringLiteral("[%1] [%2]").arg(enumLabel(device.protocol), device.address());
}

// For the log, where a missing message reads "null"; failureText() turns the same missing message
// into an empty text for the view.
QString orNull(const std::optional<QString>& message)
{
    return message.value_or(QStringLiteral("null"));
}

} // namespace

// Each carriage return and line feed becomes one space, so "a\r\nb" gives "a  b." with two. A
// time-out replaces the whole text. An empty or missing message stays empty, without a full stop,
// and redraw() then hides the line.
QString CommandTestInput::failureText(const std::optional<QString>& message)
{
    QString text = message.value_or(QString());
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (text.contains(QLatin1String("TimeoutException")))
        return QStringLiteral("Connection or login timed out.");
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

namespace {

// The run's client reports every step of the link to the log. Only the
// command and the device's replies pass through here, never the login.
void logLinkEvents(IClient& client, const QString& tag)
{
    // The events object is also the context of each connection, so the handlers go when it does,
    // and they hold a copy of the tag rather than anything of the view.
    LinkEvents* events = &client.events();
    QObject::connect(events, &LinkEvents::sent, events,
        [tag](const QString& text) { Log::info(tag + QStringLiteral(" [Write] ") + StringExtension::escape(text)); });
    QObject::connect(events, &LinkEvents::received, events,
        [tag](const QString& text) { Log::info(tag + QStringLiteral(" [Read] ") + StringExtension::escape(OutsideText::capped(text))); });
    QObject::connect(events, &LinkEvents::socketError, events,
        [tag](const LinkError& error) { Log::warning(tag + QStringLiteral(" [Socket Error] ") + error.toString()); });
    QObject::connect(events, &LinkEvents::disconnected, events, [tag] { Log::info(tag + QStringLiteral(" [Disconnected]")); });
}

} // namespace

// Nested in the view so that it can call the private onFail() and onSuccess(). The coroutine takes
// its arguments by value because it outlives the call that started it; its own reference keeps the
// client alive after the view has dropped m_client.
struct CommandTestInput::Run {
    // One test: connect, log in, send once. The view may go away or stop the
    // run at any wait; each outcome asks it first whether the run still counts.
    static QCoro::Task<> execute(QPointer<CommandTestInput> view, quint64 run, std::shared_ptr<IClient> client, TouchDevice device, QString command)
    {
        const QString tag = tagOf(device);
        logLinkEvents(*client, tag);

        QCoro::Task<ConnectionResult> connecting = client->connect();
        const ConnectionResult connection = co_await std::move(connecting);
        if (!connection.isOk()) {
            Log::warning(tag + QStringLiteral(" [Connect Failed] ") + orNull(connection.message));
            // A living view closes the link in clean(), even for a run that no longer counts. When
            // the view is gone nobody else would, so the run closes it here; the later endings do
            // the same.
            if (view)
                view->onFail(run, client, connection.message);
            else
                detach(client->disconnect());
            co_return;
        }
        Log::info(tag + QStringLiteral(" [Connected]"));

        QCoro::Task<bool> login = client->waitLogin();
        if (!co_await std::move(login)) {
            // The login wait yields just true or false, so the reason is worded here; the view
            // shows it as "Login incorrect." with the full stop from failureText().
            const QString message = QStringLiteral("Login incorrect");
            Log::warning(tag + QStringLiteral(" [Connect Failed] ") + message);
            if (view)
                view->onFail(run, client, message);
            else
                detach(client->disconnect());
            co_return;
        }
        if (device.protocol == Protocol::telnet)
            co_await QCoro::sleepFor(Timings::current().telnetSendPause);

        const bool hex = device.commandFormat == CommandFormat::hex;
        QCoro::Task<TransportResult> sending = client->send(command, hex);
        const TransportResult sent = co_await std::move(sending);
        if (!sent.isOk()) {
            Log::warning(tag + QStringLiteral(" [Send Failed] ") + orNull(sent.message));
            if (view)
                view->onFail(run, client, sent.message);
            else
                detach(client->disconnect());
            co_return;
        }
        // Success means that the send reported no error; what the device answers is not judged
        // here.
        if (view)
            view->onSuccess(run, client);
        else
            detach(client->disconnect());
    }
};

// Members are initialised in the order of their declaration, so m_options already holds the moved
// options when m_controller reads from it; the parameter itself is no longer usable by then.
CommandTestInput::CommandTestInput(CommandTestInputOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_controller(m_options.controller)
{
    // The field in a box of its own size; the button and the bar lie over it.
    m_box = new QWidget;
    m_input = new UiInput(inputOptions());
    auto* boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(m_input);

    m_button = UiButton::text([this] { onTestOrStop(); }, QStringLiteral("Test"), {.key = QStringLiteral("command-test-button")});
    m_button->setParent(m_box);
    m_bar = new TestStatusBar(m_box);
    m_bar->setObjectName(QStringLiteral("command-test-bar"));
    // The bar lies over the field's bottom edge; clicks there have to reach the field.
    m_bar->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_result = new QLabel;
    m_result->setObjectName(QStringLiteral("command-test-result"));
    m_result->setFixedWidth(fieldWidth);
    m_result->setWordWrap(true);
    m_result->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: bold; font-style: italic;").arg(Theme::errorTextCss()));
    m_result->hide();

    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(resultGap);
    column->addWidget(m_box);
    column->addWidget(m_result);

    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    const Qt::Alignment alignment = m_options.sideAlignment.value_or(Qt::AlignVCenter);
    rowLayout->addWidget(block, 0, alignment);
    if (m_options.sideChild)
        rowLayout->addWidget(m_options.sideChild, 0, alignment);
    rowLayout->addStretch(1);

    // An empty menu for now, because UiLabeled needs the widget; rebuildMenu() below gives it the
    // device and the handler.
    m_menu = new Dropdown(UiDropdown::command(nullptr, {}));
    m_labeled
        = new UiLabeled({.label = m_options.label, .child = row, .trailing = m_menu, .width = fieldWidth, .required = m_options.required}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_labeled);

    m_animation = new QVariantAnimation(this);
    // The band reaches 0.2 to each side of its phase, so it starts and ends its way just outside
    // the bar. The loop count of -1 repeats this until stopAnimation().
    m_animation->setStartValue(-0.2);
    m_animation->setEndValue(1.2);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, m_bar, [bar = m_bar](const QVariant& value) { bar->setPhase(value.toReal()); });

    rebuildMenu();
    watchController();
    // The check works out the state without drawing, and redraw() then runs in any case: with no
    // device nothing would count as changed, yet the widgets still need their first texts and
    // places.
    checkTestEnabled(false, true);
    redraw();
    m_input->field()->installEventFilter(this);
    m_box->installEventFilter(this);
}

CommandTestInput::~CommandTestInput()
{
    // A run still waiting ends by itself: it finds the view gone.
    if (m_client)
        detach(m_client->disconnect());
    ++m_run;
}

void CommandTestInput::setOptions(CommandTestInputOptions options)
{
    // The old side view belongs to the row, and deleting it also takes it out of the layout. This
    // has to happen before m_options is overwritten, while its pointer is still known. Passing the
    // same pointer again keeps the view.
    if (options.sideChild != m_options.sideChild && m_options.sideChild)
        delete m_options.sideChild;
    QWidget* side = options.sideChild;
    const bool sideChanged = side && side != m_options.sideChild;
    m_options = std::move(options);
    if (sideChanged) {
        auto* rowLayout = static_cast<QHBoxLayout*>(m_labeled->child()->layout());
        const Qt::Alignment alignment = m_options.sideAlignment.value_or(Qt::AlignVCenter);
        // The row holds the field's block at 0 and the stretch last, so index 1 puts the side view
        // between them.
        rowLayout->insertWidget(1, side, 0, alignment);
    }
    m_labeled->setLabel(m_options.label);
    m_labeled->setRequired(m_options.required);
    rebuildMenu();
    watchController();
    // redraw() renews the field's options only when a test starts or ends, so the owner's new
    // values are passed on here.
    m_input->setOptions(inputOptions());
    checkTestEnabled(true, true);
    redraw();
}

void CommandTestInput::rebuildMenu()
{
    // The presets are copied: the device may be edited while the field is shown.
    const OrderedMap<QString> presets = m_options.device ? m_options.device->presetCommands : OrderedMap<QString>();
    // The handler may be called after the view or the controller has gone, so it checks both. A
    // name without a preset empties the field.
    QPointer<CommandTestInput> self(this);
    m_menu->setDescription(UiDropdown::command(m_options.device ? &*m_options.device : nullptr,
        [self, presets](const QString& name) {
            if (!self || !self->m_controller)
                return;
            const QString* command = presets.find(name);
            self->m_controller->setText(command ? *command : QString());
        },
        {.popupWidth = fieldWidth}));
}

// Follows the owner's controller and keeps a live connection to the same one. Otherwise the old
// connection is cut first, so that a replaced controller can't clear results or switch the button
// any more.
void CommandTestInput::watchController()
{
    if (m_controller == m_options.controller && m_textConnection)
        return;
    disconnect(m_textConnection);
    m_controller = m_options.controller;
    if (m_controller)
        m_textConnection = connect(m_controller, &TextController::textChanged, this, [this] { checkTestEnabled(true, true); });
}

// Works out whether a test may start: there must be text, a device and a valid address. With
// `reset` a finished outcome is cleared too, as it no longer belongs to the edited text, but a
// running test is left alone. The parameter `redraw` hides the method of that name, hence the
// this-> below.
void CommandTestInput::checkTestEnabled(bool redraw, bool reset)
{
    bool changed = false;
    if (reset && (m_status == Status::success || m_status == Status::failure)) {
        m_status = Status::none;
        m_resultText.clear();
        changed = true;
    }
    const bool enabled = m_controller && !m_controller->text().isEmpty() && m_options.device && m_options.device->isValidAddress();
    if (enabled != m_testEnabled) {
        m_testEnabled = enabled;
        changed = true;
    }
    if (redraw && changed)
        this->redraw();
}

UiInputOptions CommandTestInput::inputOptions() const
{
    UiInputOptions input{.controller = m_options.controller,
        .hint = QStringLiteral("Input the command"),
        .width = fieldWidth,
        .height = fieldHeight,
        .required = m_options.required,
        .enabled = m_status != Status::testing,
        .padding = QMargins(10, 8, 65, 8),
        .onError = reportTo(m_options.onValidate, m_options.controller),
        .multiline = true};
    // Checked as text while no device is chosen (every text passes).
    input.validators << Validators::format(m_options.device ? m_options.device->commandFormat : CommandFormat::ascii);
    return input;
}

// The field's enabled flag should be the opposite of `testing`, so equal values mean that it lags
// behind. When a test starts both are true and the options are renewed with the field disabled; at
// the next redraw they differ and the field is left alone.
void CommandTestInput::redraw()
{
    const bool testing = m_status == Status::testing;
    // The field's rules are made again only when the owner rebuilds or a
    // test starts or ends, not at every keystroke.
    if (m_input->options().enabled == testing)
        m_input->setOptions(inputOptions());
    m_button->setText(testing ? QStringLiteral("Stop") : QStringLiteral("Test"));
    m_button->setButtonEnabled(m_testEnabled || testing);
    m_bar->setStatus(m_status);
    m_result->setText(m_resultText);
    m_result->setVisible(!m_resultText.isEmpty());
    placeOverlays();
    // The message line changes the height: a parent's layout asks again,
    // and without one the view sizes itself.
    updateGeometry();
    if (parentWidget() && !parentWidget()->layout())
        adjustSize();
}

// QRect's right() and bottom() name the last pixel, hence the + 1. In a field at 0, 360 wide and
// 64 high, a button 50 wide goes to x = 359 + 1 - 10 - 50 = 300 and the bar to y = 63 + 1 - 2 =
// 62.
void CommandTestInput::placeOverlays()
{
    QWidget* field = m_input->field();
    if (!field)
        return;
    const QRect box(field->mapTo(m_box, QPoint()), field->size());
    m_button->adjustSize();
    m_button->move(box.right() + 1 - buttonRight - m_button->width(), box.top() + buttonTop);
    m_button->raise();
    m_bar->setGeometry(box.left(), box.bottom() + 1 - barHeight, box.width(), barHeight);
    m_bar->raise();
}

// The button and the bar are in no layout, so they are placed again whenever the field moves or
// changes size and when the box is shown. The events are only watched and go on as usual.
bool CommandTestInput::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_input->field() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        || (watched == m_box && event->type() == QEvent::Show))
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

void CommandTestInput::onTestOrStop()
{
    if (m_status == Status::testing)
        stopTest();
    else
        startTest();
}

void CommandTestInput::startTest()
{
    // m_testEnabled dates from the last check, and the controller may have been destroyed since,
    // so the conditions are tested again.
    if (!m_testEnabled || !m_options.device || !m_options.device->isValidAddress() || !m_controller)
        return;
    // The run works on copies: later edits of the device or the options don't reach a test under
    // way.
    const TouchDevice device = *m_options.device;
    const QString command = m_controller->text();
    const quint64 run = ++m_run;
    startAnimation();
    m_status = Status::testing;
    m_resultText.clear();
    redraw();

    // A command that can't be sent fails before any link is opened: the
    // device never sees a connection that carries nothing.
    if (device.commandFormat == CommandFormat::hex && !StringExtension::toBytes(command)) {
        const QString message = SocketException(QStringLiteral("Invalid hex string.")).toString();
        Log::warning(tagOf(device) + QStringLiteral(" [Send Failed] ") + message);
        onFail(run, nullptr, message);
        return;
    }
    m_client = LinkClients::forDevice(device);
    if (!m_client) {
        // Without a client there is no reason to tell, so the bar turns red and no message
        // appears.
        onFail(run, nullptr, std::nullopt);
        return;
    }
    detach(Run::execute(QPointer<CommandTestInput>(this), run, m_client, device, command));
}

// Raising m_run is what abandons the run: the coroutine goes on to its next outcome, but clean()
// then finds an old number. The status is set back at once, so the field can be edited without
// waiting for the link to close.
void CommandTestInput::stopTest()
{
    if (m_client)
        detach(m_client->disconnect());
    ++m_run;
    stopAnimation();
    m_status = Status::none;
    m_resultText.clear();
    m_client.reset();
    redraw();
}

// Closes the run's client in any case, but drops m_client only if it is still that one. If run 3
// was stopped and run 4 started, the end of run 3 closes its own client, leaves run 4's in place
// and returns false because 3 is not 4.
bool CommandTestInput::clean(quint64 run, const std::shared_ptr<IClient>& client)
{
    if (client)
        detach(client->disconnect());
    if (m_client == client)
        m_client.reset();
    return run == m_run && m_status == Status::testing;
}

// clean() must come first: the outcome of an abandoned run would otherwise overwrite the state of
// a newer one.
void CommandTestInput::onFail(quint64 run, const std::shared_ptr<IClient>& client, const std::optional<QString>& message)
{
    if (!clean(run, client))
        return;
    m_status = Status::failure;
    m_resultText = failureText(message);
    redraw();
    stopAnimation();
}

void CommandTestInput::onSuccess(quint64 run, const std::shared_ptr<IClient>& client)
{
    if (!clean(run, client))
        return;
    m_status = Status::success;
    stopAnimation();
    redraw();
}

// Sets the phase before the period is checked, so a period of zero leaves a still band and the
// animation never starts.
void CommandTestInput::startAnimation()
{
    const std::chrono::milliseconds period = Animation::scaled(sweepPeriod);
    // Without animations (tests) the band stands still in the middle.
    m_bar->setPhase(0.5);
    if (period.count() <= 0)
        return;
    m_animation->setDuration(static_cast<int>(period.count()));
    m_animation->start();
}

void CommandTestInput::stopAnimation()
{
    m_animation->stop();
}

TestStatusBar::TestStatusBar(QWidget* parent)
    : QWidget(parent)
{
    Theme::current().repaintOnChange(this);
}

void TestStatusBar::setStatus(CommandTestInput::Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    update();
}

// The phase is stored in any state, but a repaint is worth it only while the band shows.
void TestStatusBar::setPhase(qreal phase)
{
    m_phase = phase;
    if (m_status == CommandTestInput::Status::testing)
        update();
}

void TestStatusBar::paintEvent(QPaintEvent*)
{
    using Status = CommandTestInput::Status;
    if (m_status == Status::none)
        return;
    QPainter painter(this);
    if (m_status == Status::success) {
        painter.fillRect(rect(), QColor::fromRgba(successColor));
        return;
    }
    if (m_status == Status::failure) {
        painter.fillRect(rect(), QColor::fromRgba(failureColor));
        return;
    }
    // Three stops make the band: at phase 0.5 they fall at 0.3, 0.5 and 0.7. Positions must stay
    // within 0 and 1, hence the clamp, and a later stop at the same position replaces the earlier
    // one. At -0.2 and 1.2 the shade therefore replaces the primary colour, and the jump back to
    // the start can't be seen.
    const QColor shade(0, 0, 0, 66); // black at 26 %
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    const auto at = [](qreal position) { return std::clamp(position, 0.0, 1.0); };
    gradient.setColorAt(0, shade);
    gradient.setColorAt(at(m_phase - 0.2), shade);
    gradient.setColorAt(at(m_phase), Theme::current().primaryColor());
    gradient.setColorAt(at(m_phase + 0.2), shade);
    gradient.setColorAt(1, shade);
    painter.fillRect(rect(), gradient);
}

} // namespace panel::detail
