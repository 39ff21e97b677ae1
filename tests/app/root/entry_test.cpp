#include "panel_app/app/root/entry.h"

#include "panel_app/app/app_logic.h"
#include "panel_app/app/root/guarded_application.h"
#include "panel_app/app/root/window_set_up.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/settings.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/home/window_view.h"

#include "support/app_test.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace panel::test {
namespace {

const QString mainWindowKey = QStringLiteral("main-window");

// What the program's window looked like when it first appeared.
struct FirstShow {
    bool seen = false;
    QString title;
    QSize size;
    QPoint position;
    bool frameless = false;
};

// The user of one run of the program: watches the window appear, waits for
// the loaded designer, presses its close button and then OK in the question
// that follows. Gives up after a deadline by ending the event loop with a
// code of its own.
class ScriptedUser : public QObject {
public:
    static constexpr int gaveUp = 99;

    ScriptedUser()
    {
        qApp->installEventFilter(this);
        connect(&m_tick, &QTimer::timeout, this, &ScriptedUser::step);
        m_tick.start(10);
        m_deadline.start();
    }

    FirstShow firstShow;
    bool askedToClose = false;
    bool answeredOk = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !firstShow.seen && watched->objectName() == mainWindowKey) {
            auto* window = static_cast<QWidget*>(watched);
            firstShow = {true, window->windowTitle(), window->size(), window->pos(), bool(window->windowFlags() & Qt::FramelessWindowHint)};
        }
        return false;
    }

private:
    static QWidget* mainWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == mainWindowKey)
                return widget;
        }
        return nullptr;
    }

    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    void step()
    {
        if (m_deadline.elapsed() > 30000) {
            m_tick.stop();
            QCoreApplication::exit(gaveUp);
            return;
        }
        QWidget* window = mainWindow();
        const AppLogic* state = StateContainer::instance().find<AppLogic>();
        if (!window || !window->isVisible() || !state || state->loading())
            return;
        if (!askedToClose) {
            auto* view = window->findChild<WindowView*>();
            if (!view || !view->isVisible())
                return;
            askedToClose = true;
            click(view->closeButton());
            return;
        }
        if (answeredOk)
            return;
        for (QWidget* ok : window->findChildren<QWidget*>(QStringLiteral("dialog-ok"))) {
            if (ok->isVisible()) {
                answeredOk = true;
                click(ok);
                return;
            }
        }
    }

    QTimer m_tick;
    QElapsedTimer m_deadline;
};

QString lastLogLine(const QString& folder)
{
    QStringList files;
    for (QDirIterator it(folder, {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    if (files.size() != 1)
        return QStringLiteral("%1 log files").arg(files.size());
    QFile file(files.first());
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unreadable log");
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

struct RunCase {
    const char* name;
    OperatingSystem os;
    QPoint topLeft; // of the window on the 1920 x 1080 test screen
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

// The runner's whole road on the test's application: start, set-up, the
// close question answered OK, the end of the application state.
class ProgramEntryTest : public AppTest, public testing::WithParamInterface<RunCase> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        qputenv("VELMORA_DATA_DIR", tempPath(QStringLiteral("data")).toUtf8());
        qunsetenv("VELMORA_ROLE");
        Settings::reload();
        Timings timings;
        timings.animationScale = 0;
        timings.loadingEnd = std::chrono::milliseconds(50);
        timings.dialogPollStep = std::chrono::milliseconds(10);
        timings.dialogPollStepFast = std::chrono::milliseconds(10);
        Timings::set(timings);
    }

    void TearDown() override
    {
        qunsetenv("VELMORA_DATA_DIR");
        Settings::reload();
        AppTest::TearDown();
    }
};

TEST_P(ProgramEntryTest, OkToTheCloseQuestionEndsWithCodeZeroAndTheExitLine)
{
    Platform::setOs(GetParam().os);
    ScriptedUser user;
    const int code = runProgram(*static_cast<GuardedApplication*>(qApp));

    ASSERT_NE(code, ScriptedUser::gaveUp) << "the designer never loaded or never asked (closed: " << user.askedToClose << ", OK: " << user.answeredOk
                                          << ")";
    EXPECT_TRUE(user.askedToClose && user.answeredOk);
    EXPECT_EQ(code, 0);
    const QString last = lastLogLine(tempPath(QStringLiteral("data")));
    EXPECT_TRUE(last.endsWith(QStringLiteral("Application Exited."))) << last.toStdString();

    // The window appeared only once it was set up, and without the system's frame.
    ASSERT_TRUE(user.firstShow.seen);
    EXPECT_EQ(user.firstShow.title, QStringLiteral("Velmora Touch"));
    EXPECT_EQ(user.firstShow.size, WindowSetUp::size);
    EXPECT_EQ(user.firstShow.position, GetParam().topLeft);
    EXPECT_TRUE(user.firstShow.frameless);
}

INSTANTIATE_TEST_SUITE_P(Systems, ProgramEntryTest,
    testing::Values(RunCase{"Linux", OperatingSystem::linux, QPoint(275, 95)},
        // On macOS the window goes to the top-left corner even where it would fit centred.
        RunCase{"MacOS", OperatingSystem::macos, QPoint(0, 0)}),
    [](const testing::TestParamInfo<RunCase>& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace panel::test
