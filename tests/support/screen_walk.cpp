/*
 * Builds a configuration that fills the program's screens to their limits, and drives the main
 * window through them as a user would. A walk loads a configuration with openConfig(), moves on
 * with clicks sent to the window itself, and calls audit() on each screen it reaches, which turns
 * unlisted audit findings into test failures. Dialogs are followed through the host's list of
 * entries, whose length tells when one has closed. The steps share one main window, home view and
 * state, and settle() after their work so that the next step finds finished layouts.
 */
#include "support/screen_walk.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_network.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/icon_preset.h"
#include "panel_app/domain/layout_preset.h"
#include "panel_app/domain/trigger/trigger.h"

namespace panel::test {
namespace {

// `text` cut or repeated to exactly `length` characters.
QString sized(const QString& text, qsizetype length)
{
    QString result = text;
    while (result.size() < length)
        result += QLatin1Char(' ') + text;
    // The cut can end on a space, which would be lost or invisible, so it is trimmed and the gap
    // filled with "W". "Source Number 10 Of Many" has 24 characters: repeated and cut to 25 it
    // ends in a space, and becomes "Source Number 10 Of ManyW".
    return result.left(length).trimmed().leftJustified(length, QLatin1Char('W'));
}

// An unknown name gives no icon rather than a failure, so a misspelt preset shows up only as a
// button without its icon.
std::optional<TouchIcon> buttonIcon(const QString& name)
{
    if (const std::optional<SvgTouchIcon> icon = TouchPresets::icons().buttonIcon(name))
        return TouchIcon(*icon);
    return std::nullopt;
}

// Makes a new tab on each call, so pages don't share one even when their names are equal.
std::shared_ptr<TouchTab> tab(const QString& name)
{
    auto result = std::make_shared<TouchTab>();
    result->name = name;
    return result;
}

// Wraps a button for a layout whose elements are added one by one; the element's other options
// keep their defaults.
std::shared_ptr<TouchLayoutElement> element(std::shared_ptr<ITouchButton> button)
{
    return std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.button = std::move(button)});
}

} // namespace

// Builds a new, independent configuration on each call. The order matters: devices come first
// because buttons and triggers refer to them by uuid, and the plain buttons come before the
// all-in-one button that reuses their elements.
std::shared_ptr<TouchConfig> ScreenWalk::demandingConfig()
{
    auto config = std::make_shared<TouchConfig>();
    OrderedMap<QString> presets;
    presets.insert(QStringLiteral("POWER ON THE WHOLE ROOM"), QStringLiteral("SYSTEM POWER ON ALL OUTPUTS"));
    presets.insert(QStringLiteral("GET MUTE STATUS"), QStringLiteral("GET MUTE STATUS"));
    presets.insert(QStringLiteral("SWITCH INPUT"), QStringLiteral("ROUTE $SRC TO OUTPUT 1"));
    // Two login rows: the form shows both the delete and the add icons.
    OrderedMap<QString> userSteps;
    userSteps.insert(QStringLiteral("login:"), QStringLiteral("administrator"));
    userSteps.insert(QStringLiteral("domain:"), QStringLiteral("conference"));
    OrderedMap<QString> passwordSteps;
    passwordSteps.insert(QStringLiteral("password:"), QStringLiteral("secret"));
    passwordSteps.insert(QStringLiteral("pin:"), QStringLiteral("1234"));
    // The four devices differ so that the device form shows its variants: telnet with a custom
    // login, TCP, UDP with hex commands, and telnet with little more than an address. The first
    // uses 65535, the highest port there is, and the first two names are filled to 50 characters.
    const QList<TouchDevice> devices{
        TouchDevice({.name = sized(QStringLiteral("Ceiling Projector of the Main Conference Hall"), 50),
            .category = DeviceCategory::other,
            .ip = QStringLiteral("127.0.0.1"),
            .port = 65535,
            .protocol = Protocol::telnet,
            .presetCommands = presets,
            .username = QStringLiteral("administrator"),
            .password = QStringLiteral("secret"),
            .survivalInterval = 60,
            .activateCommands = QStringLiteral("KEEP ALIVE PING"),
            .telnetMode = DeviceTelnetMode::custom,
            .unSuccessfulEcho = QStringLiteral("LOGIN FAILED"),
            .successfulEcho = QStringLiteral("WELCOME"),
            .telnetUserNameMap = userSteps,
            .telnetPasswordMap = passwordSteps}),
        TouchDevice({.name = sized(QStringLiteral("WIDE MATRIX SWITCHER WITH EIGHTEEN INPUTS"), 50),
            .ip = QStringLiteral("127.0.0.2"),
            .port = 5000,
            .protocol = Protocol::tcp,
            .presetCommands = presets}),
        TouchDevice({.name = QStringLiteral("Speakerphone"),
            .ip = QStringLiteral("127.0.0.3"),
            .port = 9000,
            .protocol = Protocol::udp,
            .commandFormat = CommandFormat::hex}),
        TouchDevice({.name = QStringLiteral("Lights"), .ip = QStringLiteral("127.0.0.4"), .port = 23, .protocol = Protocol::telnet}),
    };
    // Keeps the uuids in the order of the list above, so that an index picks a known device: 0 is
    // the projector and 1 the matrix switcher.
    QStringList uuids;
    for (const TouchDevice& device : devices) {
        uuids << device.uuid;
        config->devices.insert(device.uuid, device);
    }
    const QString projector = uuids[0];
    const QString matrix = uuids[1];

    // Every button kind on a 3 x 3 page, every name at its limit.
    const QString longName = sized(QStringLiteral("Projector Power Sequence"), 25);
    // Devices, commands and delays are lists of the same length, three entries each. The projector
    // appears twice, and "POWER OFF" is not among its preset commands while the other two are, so
    // both kinds of command are present.
    auto setOnly = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = longName,
        .surname = sized(QStringLiteral("Surname Of The Button"), 25),
        .icon = buttonIcon(QStringLiteral("Power")),
        .devices = {projector, matrix, projector},
        .commands = {QStringLiteral("SYSTEM POWER ON ALL OUTPUTS"), QStringLiteral("GET MUTE STATUS"), QStringLiteral("POWER OFF")},
        .delayTimes = {0, 500, 1000}});
    auto getOnly = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = projector,
        .name = sized(QStringLiteral("Lamp Hours Of Projector"), 25),
        .icon = buttonIcon(QStringLiteral("In")),
        .message = QStringLiteral("The lamp has been on for this many hours"),
        .commands = {QStringLiteral("GET LAMP HOURS")}});
    QStringList statuses;
    QStringList replies;
    QList<std::optional<TouchIcon>> statusIcons;
    QList<int> delays;
    // Fills the four lists together so that they stay equally long and an index means the same
    // state in each. For i = 3 that is "SET VOLUME LEVEL 3 OF 5", "VOLUME LEVEL IS NOW 3", an icon
    // and a delay of 300.
    for (int i = 1; i <= 5; ++i) {
        statuses << QStringLiteral("SET VOLUME LEVEL %1 OF 5").arg(i);
        replies << QStringLiteral("VOLUME LEVEL IS NOW %1").arg(i);
        statusIcons << buttonIcon(QStringLiteral("Out"));
        delays << i * 100;
    }
    auto setAndGet = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.device = projector,
        .name = sized(QStringLiteral("Volume Of The Main Hall"), 25),
        .setCommands = statuses,
        .getCommand = QStringLiteral("GET MUTE STATUS"),
        .expResponses = replies,
        .statusIcons = statusIcons,
        .defaultIcon = buttonIcon(QStringLiteral("In")),
        .delayTimes = delays});
    auto source = std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.icon = buttonIcon(QStringLiteral("In")),
        .name = sized(QStringLiteral("Laptop At The Lectern"), 25),
        .value = QStringLiteral("IN18")});
    auto sink = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.icon = buttonIcon(QStringLiteral("Out")),
        .name = sized(QStringLiteral("Projector Output Screen"), 25),
        .device = matrix,
        .getCommand = QStringLiteral("GET ROUTE OUTPUT 1"),
        .expResponse = QStringLiteral("ROUTED $SRC TO 1"),
        .setCommand = QStringLiteral("ROUTE $SRC TO OUTPUT 1"),
        .setNullCommand = QStringLiteral("UNROUTE 1")});
    std::shared_ptr<TouchLayout> grid = LayoutPreset::uniform3x3();
    const QList<std::shared_ptr<ITouchButton>> members{setOnly, getOnly, setAndGet, source, sink};
    // Fills elements 0 to 4 of the preset's layout. Elements are indexed without a check here and
    // below, so the preset must provide at least six.
    for (qsizetype i = 0; i < members.size(); ++i)
        grid->elements[i]->button = members[i];
    // Takes elements 0 to 2 of the grid itself, not copies, so it has to be built after the loop
    // above has given them their buttons. A later change to one of those elements shows in both
    // places.
    auto allInOne = std::make_shared<AllInOneTouchButton>(AllInOneTouchButton::Options{.name = sized(QStringLiteral("Everything At Once Please"), 25),
        .icon = buttonIcon(QStringLiteral("Power")),
        .touchLayoutElements = {grid->elements[0], grid->elements[1], grid->elements[2]},
        .delayTimes = {0, 1500, 3000}});
    grid->elements[5]->button = allInOne;
    const QString pageName = sized(QStringLiteral("Main Conference Hall With Every Kind Of Button"), 60);
    config->pages << std::make_shared<TouchPage>(
        TouchPage::Options{.friendlyName = pageName, .tab = tab(sized(QStringLiteral("Conference Hall Buttons"), 30)), .layout = grid});

    // The Slide Layout at its limit: 18 sources and 18 sinks.
    auto slide = std::make_shared<TouchLayout>(TouchLayout::Options{.type = TouchLayoutPositionType::matrix,
        .sourcePerCount = 6,
        .sinkPerCount = 6,
        .sourceButtonCount = 18,
        .sinkButtonCount = 18});
    // Sources go in first and sinks after them, so elements 0 to 17 are sources and 18 to 35 are
    // sinks. Both loops must add as many as the button counts in the layout's options say.
    for (int i = 1; i <= 18; ++i) {
        slide->elements << element(std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.icon = buttonIcon(QStringLiteral("In")),
            .name = sized(QStringLiteral("Source Number %1 Of Many").arg(i), 25),
            .value = QStringLiteral("IN%1").arg(i)}));
    }
    // These sinks have no setNullCommand, unlike the one on the grid page, so both forms of a sink
    // occur.
    for (int i = 1; i <= 18; ++i) {
        slide->elements << element(std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.icon = buttonIcon(QStringLiteral("Out")),
            .name = sized(QStringLiteral("Sink Number %1 Of Many").arg(i), 25),
            .device = matrix,
            .getCommand = QStringLiteral("GET ROUTE OUTPUT %1").arg(i),
            .expResponse = QStringLiteral("ROUTED $SRC TO %1").arg(i),
            .setCommand = QStringLiteral("ROUTE $SRC TO OUTPUT %1").arg(i)}));
    }
    config->pages << std::make_shared<TouchPage>(TouchPage::Options{.friendlyName = sized(QStringLiteral("Matrix Switching Of Every Source"), 60),
        .tab = tab(sized(QStringLiteral("Slide Layout Of Sources"), 30)),
        .layout = slide});
    // No button is put on this page, so the walk also meets a layout as the preset delivers it.
    config->pages << std::make_shared<TouchPage>(
        TouchPage::Options{.friendlyName = QStringLiteral("Empty"), .tab = tab(QStringLiteral("Empty")), .layout = LayoutPreset::specific4x3()});

    // Both addresses have 15 characters, the most an IPv4 address can take in dotted form, so the
    // fields for them are tested at full width.
    config->network = TouchNetwork{.mode = IpMode::static_,
        .ip = QStringLiteral("192.168.100.200"),
        .prefixLength = 24,
        .gateway = QStringLiteral("192.168.100.254")};
    for (int i = 1; i <= 3; ++i) {
        QList<TriggerDeviceCommand> steps;
        for (int step = 0; step < 4; ++step) {
            // With four steps and four devices each step names a different device, and the delays
            // are 0, 20, 40 and 60. The modulo keeps the index valid if the list of devices gets
            // shorter.
            steps << TriggerDeviceCommand{.device = uuids[step % uuids.size()],
                .command = QStringLiteral("SYSTEM POWER ON ALL OUTPUTS"),
                .desc = sized(QStringLiteral("Describes What Step %1 Does").arg(step + 1), 25),
                .delayTime = step * 20};
        }
        auto trigger = std::make_shared<Trigger>(Trigger::Options{.name = sized(QStringLiteral("Trigger Of The Hall %1").arg(i), 25),
            .ip = QStringLiteral("127.0.0.%1").arg(i + 10),
            .port = 65000 + i,
            .command = sized(QStringLiteral("START THE MEETING NOW"), 25),
            .protocol = i == 1 ? Protocol::udp : (i == 2 ? Protocol::tcp : Protocol::telnet),
            .username = QStringLiteral("operator"),
            .password = QStringLiteral("secret"),
            .deviceCommandList = steps});
        // Keyed by the trigger's own uuid, as the devices are, so key and object must stay in
        // step.
        config->triggers.insert(trigger->uuid, trigger);
    }
    return config;
}

// Puts `config` into the state before a page is selected, because the page handed to the home view
// belongs to that configuration.
void ScreenWalk::openConfig(std::shared_ptr<TouchConfig> config)
{
    runTask(state->setConfig(config));
    // Called only while the state is not editable, so opening another configuration during an
    // editable walk skips it.
    if (!state->editable())
        home->onEditableChanged();
    // first() must not be called on an empty list; without pages none is selected.
    if (!config->pages.isEmpty())
        home->onPageSelected(config->pages.first());
    settle();
}

// Settles before measuring, because a layout still pending would be reported as cut or covered.
// Failures are added without stopping, so one run lists everything wrong on the screen.
void ScreenWalk::audit(const QString& screen)
{
    settle();
    for (const AuditFailure& failure : ScreenAudit::check(main.window.get(), screen)) {
        if (!ScreenAudit::isKnown(failure))
            ADD_FAILURE() << failure.line().toStdString();
    }
}

// Looks in the dialog first when one is open, so a key that also exists on the page behind goes to
// the dialog. Returns false without clicking if the widget is missing or hidden. True means that a
// click was sent, not that the widget took it.
bool ScreenWalk::clickKey(const QString& key)
{
    QWidget* widget = host()->entries().isEmpty() ? nullptr : inDialog(key);
    if (!widget)
        widget = find(key);
    if (!widget || !widget->isVisible())
        return false;
    clickAt(widget);
    return true;
}

// Sends the click to the native window at the widget's centre and lets Qt find the receiver, so a
// widget covered there doesn't get it, just as for a user. A 60 by 30 button at (10, 10) is
// clicked at (39, 24). `widget` must be a descendant of the main window, which must already have
// its window handle.
void ScreenWalk::clickAt(QWidget* widget)
{
    QTest::mouseClick(main.window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(main.window.get(), widget->rect().center()));
    settle();
}

bool ScreenWalk::dialogShows(const QString& key)
{
    const bool shown = waitUntil([this, key] {
        // Looked up anew on each try, since the dialog's widgets may not exist yet when the wait
        // begins.
        QWidget* widget = inDialog(key);
        return widget && widget->isVisible();
    });
    settle();
    return shown;
}

// Closes one dialog, waiting for fewer entries rather than none, so it also works while dialogs
// are stacked. A failed assertion leaves only this function; the calling test goes on unless it
// checks for fatal failures.
void ScreenWalk::closeDialog()
{
    const qsizetype open = host()->entries().size();
    ASSERT_GT(open, 0);
    ASSERT_TRUE(clickKey(QStringLiteral("dialog-close")));
    ASSERT_TRUE(waitUntil([this, open] { return host()->entries().size() < open; }));
    settle();
}

// Handling one event can post others, so a single pass may leave work behind. Three passes catch
// such chains, and the last 20 ms give short timers a chance to run.
void ScreenWalk::settle()
{
    // Deferred checks run after the next turn of the loop; layouts after posted events.
    for (int turn = 0; turn < 3; ++turn) {
        QApplication::processEvents();
        QApplication::sendPostedEvents();
    }
    processEventsFor(std::chrono::milliseconds(20));
}

} // namespace panel::test
