/*
 * Tests the page that edits one device's keep-alive interval and command, mostly by building it
 * directly and once by reaching it through the device dialog. The tests add a device to the
 * config, open the page on its uuid, change values through the slider or the input, and read the
 * result from the page or, after submit or cancel, from the config. Interval and slider position
 * are tied by interval = 5 + 55 * position, rounded to whole seconds.
 */
#include "views/device/device_dialog_test.h"

#include "panel_app/views/components/form/ui_slider.h"
#include "panel_app/views/device/device_keep_alive_page.h"

#include <QLabel>

namespace panel::test {
namespace {

using panel::detail::DeviceKeepAlivePage;

class DeviceKeepAlivePageTest : public DeviceDialogTest {
protected:
    DeviceKeepAlivePage* place(const QString& uuid)
    {
        // Reset on each call so that backs counts only the returns of the page just built; a
        // second place() in one test starts from 0 again.
        backs = 0;
        m_page = new DeviceKeepAlivePage(config, uuid, [this] { ++backs; });
        m_page->setParent(content);
        m_page->resize(500, 500);
        m_page->show();
        settle();
        settle();
        return m_page;
    }
    QString shownInterval() const { return key<QLabel>(m_page, QStringLiteral("keep-alive-interval"))->text(); }
    UiInput* command() const { return m_page->findChild<UiInput*>(); }
    bool saveEnabled() const { return key<ButtonBase>(m_page, QStringLiteral("editor-submit"))->isButtonEnabled(); }
    // A press on the slider at `fraction` of its width.
    void slideTo(double fraction)
    {
        auto* slider = key<UiSlider>(m_page, QStringLiteral("keep-alive-slider"));
        ASSERT_NE(slider, nullptr);
        // The x is capped at width - 1 because a fraction of 1.0 would otherwise land one pixel
        // past the slider's right edge.
        const QPoint at(std::min(slider->width() - 1, int(fraction * slider->width())), slider->height() / 2);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, slider->mapTo(window.get(), at));
        settle();
    }

    DeviceKeepAlivePage* m_page = nullptr;
    int backs = 0;
};

TEST_F(DeviceKeepAlivePageTest, DefaultsOpenAtTheLeftEndWithAnEmptyCommand)
{
    const QString uuid = add(device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1")));
    place(uuid);
    EXPECT_EQ(shownInterval(), QStringLiteral("5s"));
    EXPECT_DOUBLE_EQ(m_page->delayIntervalRate(), 0.0);
    EXPECT_TRUE(command()->controller()->text().isEmpty());
    EXPECT_TRUE(saveEnabled());
}

TEST_F(DeviceKeepAlivePageTest, PositionsRoundHalvesAwayFromZero)
{
    const QString uuid = add(device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1")));
    place(uuid);
    struct Case {
        double position;
        int interval;
    };
    // 0.5 gives 5 + 27.5 = 32.5, which must become 33, and 0.49 / 55 gives 5.49, which must stay
    // 5.
    for (const Case& c : {Case{1.0, 60}, Case{0.5, 33}, Case{0.0, 5}, Case{1.0 / 55, 6}, Case{0.49 / 55, 5}}) {
        SCOPED_TRACE(c.position);
        m_page->onDelayIntervalChanged(c.position);
        EXPECT_EQ(m_page->interval(), c.interval);
        EXPECT_EQ(shownInterval(), QStringLiteral("%1s").arg(c.interval));
    }
    // A real click also covers the slider's own step from pixels to position; the cases above call
    // the handler directly.
    slideTo(0.999);
    EXPECT_EQ(m_page->interval(), 60);
}

TEST_F(DeviceKeepAlivePageTest, SaveWritesBothValuesAndCancelNeither)
{
    TouchDevice d = device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1"));
    d.survivalInterval = 30;
    d.activateCommands = QStringLiteral("PING");
    const QString uuid = add(d);

    place(uuid);
    m_page->onDelayIntervalChanged(1.0);
    type(command(), QStringLiteral("NOOP"));
    ASSERT_TRUE(press(m_page, QStringLiteral("editor-cancel")));
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(config->devices.find(uuid)->survivalInterval, 30);
    EXPECT_EQ(config->devices.find(uuid)->activateCommands, QStringLiteral("PING"));
    // The callback only counts, so the page is still there after cancel. Deleting it takes it out
    // of content, its parent, before place() puts a fresh one there.
    delete m_page;

    place(uuid);
    EXPECT_EQ(shownInterval(), QStringLiteral("30s"));
    type(command(), QString());
    ASSERT_TRUE(press(m_page, QStringLiteral("editor-submit")));
    EXPECT_EQ(backs, 1);
    // The slider was not touched on this page, so submit writes back the 30 that was read.
    EXPECT_EQ(config->devices.find(uuid)->survivalInterval, 30);
    EXPECT_TRUE(config->devices.find(uuid)->activateCommands.isEmpty());
}

TEST_F(DeviceKeepAlivePageTest, AStoredIntervalOutsideTheRangeIsKeptUntilTheSliderMoves)
{
    TouchDevice d = device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1"));
    d.survivalInterval = 300;
    const QString uuid = add(d);
    place(uuid);
    // The slider stands at its end, and its label shows the value as read.
    EXPECT_EQ(shownInterval(), QStringLiteral("300s"));
    // (300 - 5) / 55 is about 5.4, so the rate is limited to 1.0 while the label keeps the 300.
    EXPECT_DOUBLE_EQ(m_page->delayIntervalRate(), 1.0);
    ASSERT_TRUE(press(m_page, QStringLiteral("editor-submit")));
    EXPECT_EQ(config->devices.find(uuid)->survivalInterval, 300);
    delete m_page;

    place(uuid);
    m_page->onDelayIntervalChanged(0.5);
    ASSERT_TRUE(press(m_page, QStringLiteral("editor-submit")));
    EXPECT_EQ(config->devices.find(uuid)->survivalInterval, 33);
}

TEST_F(DeviceKeepAlivePageTest, AHexDeviceNeedsAHexCommand)
{
    TouchDevice d = device(QStringLiteral("Matrix"), QStringLiteral("127.0.0.1"), 4998, Protocol::tcp);
    d.commandFormat = CommandFormat::hex;
    const QString uuid = add(d);
    place(uuid);
    type(command(), QStringLiteral("PING"));
    EXPECT_EQ(command()->noteText(), QStringLiteral("Invalid hex string."));
    EXPECT_FALSE(saveEnabled());
    // Two hex pairs pass, and the text is stored as typed, space included, not as decoded bytes.
    type(command(), QStringLiteral("50 49"));
    EXPECT_TRUE(saveEnabled());
    ASSERT_TRUE(press(m_page, QStringLiteral("editor-submit")));
    EXPECT_EQ(config->devices.find(uuid)->activateCommands, QStringLiteral("50 49"));
}

TEST_F(DeviceKeepAlivePageTest, TheDialogOpensItFromTheRow)
{
    const QString uuid = add(device(QStringLiteral("Projector"), QStringLiteral("127.0.0.1")));
    open();
    ASSERT_TRUE(pressInRow(uuid, "device-keep-alive"));
    // No place() here: the dialog builds the page, so the pointer is looked up and backs plays no
    // part.
    m_page = editor<DeviceKeepAlivePage>();
    ASSERT_NE(m_page, nullptr);
    m_page->onDelayIntervalChanged(0.5);
    ASSERT_TRUE(press(m_page, QStringLiteral("editor-submit")));
    ASSERT_TRUE(backOnTable());
    EXPECT_EQ(config->devices.find(uuid)->survivalInterval, 33);
}

} // namespace
} // namespace panel::test
