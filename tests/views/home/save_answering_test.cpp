// A save of a large configuration compresses it at deflate level 9 for
// seconds: the window answers clicks meanwhile, and the file written is
// the same as ever.
#include "views/home/main_screens_test.h"

#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/views/home/home_commands.h"
#include "support/source_folders.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <random>
#include <vector>

namespace panel::test {
namespace {

using namespace std::chrono_literals;

class SaveAnsweringTest : public MainScreensTest {};

// Counts the mouse releases that reach a widget.
class ReleaseCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++count;
        return false;
    }
};

TEST_F(SaveAnsweringTest, TheWindowAnswersClicksWhileALargeConfigurationIsSaved)
{
    // The example template with a logo of 2.36 MB of random bytes: about
    // 8.4 MB of configuration text (a byte is up to three digits and a
    // comma), which deflate takes seconds over at level 9.
    std::shared_ptr<TouchConfig> config
        = runTask(ConfigIO::loadAsInstance({.filepath = test::examplesDir() + QStringLiteral("/demo.template")})).value_or(nullptr);
    ASSERT_NE(config, nullptr);
    config->devices.begin()->second.ip = QStringLiteral("127.0.0.1");
    std::mt19937 random(58);
    QByteArray logo(2'360'000, Qt::Uninitialized);
    std::generate(logo.begin(), logo.end(), [&random] { return static_cast<char>(random() & 0xff); });
    config->logo = logo;
    startLoaded();
    runTask(state->setConfig(config));
    const QByteArray text = ConfigLimits::checkedText(*config);
    ASSERT_GT(text.size(), 8'000'000);

    // A click on the settings button every 10 ms while the save runs: the
    // time between two clicks is how long a click waits at most, and each
    // reaches the button.
    QWidget* settings = windowView()->settingsButton();
    ASSERT_NE(settings, nullptr);
    ReleaseCounter released;
    settings->installEventFilter(&released);
    QElapsedTimer sinceLast;
    std::vector<qint64> gaps;
    int clicked = 0;
    QTimer clicks;
    clicks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&clicks, &QTimer::timeout, &clicks, [&] {
        if (!home->commands().busy()) {
            sinceLast.invalidate();
            return;
        }
        if (sinceLast.isValid())
            gaps.push_back(sinceLast.elapsed());
        sinceLast.start();
        QTest::mouseClick(settings, Qt::LeftButton, {}, settings->rect().center());
        ++clicked;
    });

    const QString saved = tempPath(QStringLiteral("large.orvane"));
    dialogs->answerSave(saved);
    clicks.start(10);
    click(windowView()->toolbarButtons()[2]);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(saved) && !home->commands().busy(); }, 120s));
    clicks.stop();

    EXPECT_EQ(released.count, clicked);
    // Seconds of compressing make hundreds of clicks; with the compression
    // on the window's thread the save would end before the next one.
    ASSERT_GE(gaps.size(), 10u) << "no click came while the save ran";
    std::sort(gaps.begin(), gaps.end());
    // The text is made on the window's thread (the configuration lives
    // there), which holds a click for a moment; nearly all wait far less.
    EXPECT_LE(gaps[gaps.size() * 9 / 10], 100) << "the wait of nine clicks in ten, in ms; the longest was " << gaps.back();

    // The file reads back as the text (its bytes differ from any other
    // save's only by the encryption's random key and IV).
    EXPECT_EQ(panel::detail::Pack::unpack(saved), text);
}

} // namespace
} // namespace panel::test
