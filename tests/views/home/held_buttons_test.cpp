// A person's hand on the page against devices that answer late or never:
// held buttons repeat, press & release buttons stop what their press began.
// The page is pressed with real pointer events; the devices are the gear
// stand-in over TCP and a silent peer over UDP.
#include "panel_app/app/root/home_registration.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/device/touch_device.h"
#include "panel_app/domain/value/enum_names.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/utils/logger/notifiable_memory_output.h"
#include "panel_app/views/components/touch/ui_touch_button.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "panel_app/views/home/home_logic.h"
#include "panel_app/views/home/home_page_callbacks.h"

#include "support/gear_device.h"
#include "support/local_peers.h"
#include "support/wait.h"
#include "views/components/touch/touch_test_helpers.h"

#include <QNetworkDatagram>

#include <memory>

namespace panel::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool loggedWith(const QString& part)
{
    for (const OutputEvent& event : LogFactory::memoryOutput()->events()) {
        if (event.lines.join(QLatin1Char('\n')).contains(part))
            return true;
    }
    return false;
}

// A device that never answers, over either protocol, and the command lines
// it received, oldest first.
class SilentDevice {
public:
    explicit SilentDevice(Protocol protocol)
        : m_protocol(protocol)
    {
        if (protocol == Protocol::tcp) {
            m_tcp = std::make_unique<GearDevice>();
            m_tcp->answerNever();
        } else {
            m_udp = std::make_unique<LocalUdpPeer>(LocalUdpPeer::silent());
        }
    }
    Protocol protocol() const { return m_protocol; }
    quint16 port() const { return m_tcp ? m_tcp->port() : m_udp->port(); }
    QStringList lines() const
    {
        if (m_tcp)
            return m_tcp->lines();
        QStringList lines;
        for (const QNetworkDatagram& datagram : m_udp->received())
            lines << QString::fromUtf8(datagram.data()).trimmed();
        return lines;
    }

private:
    Protocol m_protocol;
    std::unique_ptr<GearDevice> m_tcp;
    std::unique_ptr<LocalUdpPeer> m_udp;
};

class HeldButtonsTest : public TouchViewTest {
protected:
    void SetUp() override
    {
        TouchViewTest::SetUp();
        Timings timings = Timings::current();
        timings.repeatUnit = 30ms;
        timings.replyLimit = replyLimit;
        timings.releaseSendPause = 1ms;
        Timings::set(timings);
        LogFactory::init(tempPath());
        setErrorHandler(&AppLogic::reportError);
        app().setEditable(false);
        home = &registerHome();
    }
    void TearDown() override
    {
        delete grid;
        runTask(home->releaseAllResource());
        StateContainer::instance().reset();
        runTask(LogFactory::destroy());
        setErrorHandler({});
        TouchViewTest::TearDown();
    }

    // Shows a page of these buttons, each sending to `device`.
    void showGrid(const SilentDevice& device, QList<std::shared_ptr<ITouchButton>> buttons)
    {
        auto config = std::make_shared<TouchConfig>();
        config->devices.insert(QStringLiteral("d1"),
            TouchDevice({.name = QStringLiteral("Gear"),
                .uuid = QStringLiteral("d1"),
                .ip = QStringLiteral("127.0.0.1"),
                .port = device.port(),
                .protocol = device.protocol()}));
        auto layout = std::make_shared<TouchLayout>();
        for (int i = 0; i < buttons.size(); ++i)
            layout->elements << element({40.0 + i * 300, 100, 320.0 + i * 300, 380}, buttons[i]);
        auto page = std::make_shared<TouchPage>(TouchPageOptions{.friendlyName = QStringLiteral("Room"), .layout = layout});
        config->pages << page;
        runTask(app().setConfig(config));
        home->onPageSelected(page);
        TouchPageCallbacks callbacks = homePageCallbacks(*home);
        // Every action the page reports, a hold's repeats among them.
        callbacks.onTapEvent = [this, tap = callbacks.onTapEvent](LayoutElementTapType type, const std::shared_ptr<TouchLayoutElement>& element) {
            if (type == LayoutElementTapType::action)
                ++actions;
            tap(type, element);
        };
        grid = new UiTouchLayout({.layout = layout, .title = page->friendlyName}, callbacks, content);
        grid->show();
    }
    QPoint cellAt(int i) const { return centreInWindow(grid->cells().at(i)); }

    static std::shared_ptr<SetOnlyTouchButton> command(const QString& text, int interval = 0)
    {
        return std::make_shared<SetOnlyTouchButton>(
            SetOnlyTouchButtonOptions{.name = text, .devices = {QStringLiteral("d1")}, .commands = {text}, .longPressInterval = interval});
    }

    static constexpr std::chrono::milliseconds replyLimit{1500};
    int actions = 0;
    HomeLogic* home = nullptr;
    UiTouchLayout* grid = nullptr;
};

TEST_F(HeldButtonsTest, RepeatsOnADeviceThatNeverAnswersNeverPileUpAndStopAtTheRelease)
{
    for (const Protocol protocol : {Protocol::tcp, Protocol::udp}) {
        SCOPED_TRACE(enumText(protocol).toStdString());
        SilentDevice gear(protocol);
        // VOL+ repeats every 60 ms: 25 times per reply limit.
        showGrid(gear, {command(QStringLiteral("VOL UP"), 2), command(QStringLiteral("OTHER")), command(QStringLiteral("MARK"))});
        const Clock::time_point pressed = Clock::now();
        press(cellAt(0));
        ASSERT_TRUE(waitUntil([&] { return gear.lines().count(QStringLiteral("VOL UP")) >= 2; }));
        release(cellAt(0));
        const auto held = Clock::now() - pressed;
        // One repeat at a time: the next only once the last one's reply limit has passed.
        EXPECT_LE(gear.lines().count(QStringLiteral("VOL UP")), held / replyLimit + 1);

        // A press on the same device right after the release waits for the
        // repeat under way only, not for repeats queued behind it.
        const Clock::time_point released = Clock::now();
        click(grid->cells().at(1));
        ASSERT_TRUE(waitUntil([&] { return gear.lines().contains(QStringLiteral("OTHER")); }, replyLimit * 3));
        EXPECT_LT(Clock::now() - released, replyLimit * 2);

        // Nothing of the hold after its release: not after OTHER, nor once
        // OTHER's own reply limit has passed.
        click(grid->cells().at(2));
        ASSERT_TRUE(waitUntil([&] { return gear.lines().contains(QStringLiteral("MARK")); }, replyLimit * 3));
        const QStringList lines = gear.lines();
        EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("OTHER"))), (QStringList{QStringLiteral("OTHER"), QStringLiteral("MARK")}));
        delete grid;
        grid = nullptr;
        runTask(home->releaseAllResource());
    }
}

// Counted where the repeats wait, not on the wire: the link's one exchange
// at a time and the release's withdrawal keep the wire to one repeat per
// reply anyway, while every tick would leave one more send waiting.
TEST_F(HeldButtonsTest, ARepeatIsLeftOutWhileTheLastOneStillWaits)
{
    // Every 60 ms, against a reply limit that no slow machine reaches here.
    Timings timings = Timings::current();
    timings.replyLimit = 20s;
    Timings::set(timings);
    SilentDevice gear(Protocol::tcp);
    showGrid(gear, {command(QStringLiteral("VOL UP"), 2)});
    const auto sendsStarted = [] {
        qsizetype count = 0;
        for (const OutputEvent& event : LogFactory::memoryOutput()->events())
            count += event.lines.first().contains(QStringLiteral("Sending message `VOL UP`")) ? 1 : 0;
        return count;
    };
    press(cellAt(0));
    ASSERT_TRUE(waitUntil([&] { return gear.lines().contains(QStringLiteral("VOL UP")) && actions >= 8; }));
    // The first repeat still waits for its reply.
    EXPECT_EQ(gear.lines().count(QStringLiteral("VOL UP")), 1);
    EXPECT_EQ(sendsStarted(), 1);
    release(cellAt(0));
    processEventsFor(100ms);
    EXPECT_EQ(sendsStarted(), 1);
    EXPECT_EQ(gear.lines(), QStringList{QStringLiteral("VOL UP")});
}

TEST_F(HeldButtonsTest, AReleaseGoesOutAtOnceAlthoughItsPressIsNeverAnswered)
{
    for (const Protocol protocol : {Protocol::tcp, Protocol::udp}) {
        SCOPED_TRACE(enumText(protocol).toStdString());
        SilentDevice camera(protocol);
        auto pan = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButtonOptions{.name = QStringLiteral("PAN"),
            .mode = SetOnlyTouchButtonMode::pressAndRelease,
            .pressDevices = {QStringLiteral("d1")},
            .pressCommands = {QStringLiteral("PAN LEFT")},
            .releaseCommands = {QStringLiteral("PAN STOP")}});
        showGrid(camera, {pan});
        press(cellAt(0));
        ASSERT_TRUE(waitUntil([&] { return camera.lines().contains(QStringLiteral("PAN LEFT")); }));
        processEventsFor(200ms);
        const Clock::time_point released = Clock::now();
        release(cellAt(0));
        ASSERT_TRUE(waitUntil([&] { return camera.lines().contains(QStringLiteral("PAN STOP")); }, replyLimit * 3));
        // Its press would have waited more than a whole reply limit still.
        EXPECT_LT(Clock::now() - released, replyLimit / 2);
        EXPECT_EQ(camera.lines(), (QStringList{QStringLiteral("PAN LEFT"), QStringLiteral("PAN STOP")}));
        // The press ended without a word: it did not fail.
        EXPECT_FALSE(loggedWith(QStringLiteral("Aborted: an error occurred while sending press command")));
        delete grid;
        grid = nullptr;
        runTask(home->releaseAllResource());
    }
}

} // namespace
} // namespace panel::test
