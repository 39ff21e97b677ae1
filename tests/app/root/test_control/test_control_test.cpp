/*
 * Drives the test control through its local socket, with one line per command, fields parted by
 * tabs, and one line back as the answer. Control and client live in the same process, so the
 * helper that asks has to keep waiting in a way that lets both sides work. The tests compare the
 * answers with what happened to real widgets and file dialogs, and one starts the control directly
 * to see when it declines. A build without the control has a single skipped test instead.
 */
#include "support/app_test.h"
#include "support/files.h"
#include "support/wait.h"

#if PANEL_TEST_CONTROL
#include "panel_app/app/root/test_control/test_control.h"
#include "panel_app/platform/core/file_dialogs.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPushButton>
#endif

namespace panel::test {
namespace {

#if PANEL_TEST_CONTROL

// The control in this process, asked through its socket as the two-process test asks it.
class TestControlTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The list has the form of a command line: the program's name first, then the prefix
        // joined to the absolute path of the socket to open.
        control = TestControl::startIfAsked({QStringLiteral("program"), TestControl::argumentPrefix + socketPath()});
        ASSERT_NE(control, nullptr);
        socket.connectToServer(socketPath());
        ASSERT_TRUE(socket.waitForConnected(5000));
    }

    void TearDown() override
    {
        socket.abort();
        control.reset();
        FileDialogs::install(nullptr);
        AppTest::TearDown();
    }

    QString socketPath() const { return tempPath(QStringLiteral("control")); }

    // Gives the answer without its line end. When the wait runs out, the result is an empty
    // string, which matches none of the expected answers.
    QString ask(const QByteArray& line)
    {
        socket.write(line + '\n');
        // Waits for a whole line, as an answer may arrive in pieces, and also stops when the
        // connection is gone, so a dropped socket does not use up the full wait.
        if (!waitUntil([this] { return socket.canReadLine() || socket.state() != QLocalSocket::ConnectedState; }))
            return {};
        return QString::fromUtf8(socket.readLine()).chopped(1);
    }

    std::unique_ptr<TestControl> control;
    QLocalSocket socket;
};

TEST_F(TestControlTest, AnswersEachLineAndRefusesWhatItDoesNotKnow)
{
    EXPECT_EQ(ask("ping"), QStringLiteral("ok"));
    EXPECT_EQ(ask("dance"), QStringLiteral("error unknown command"));
    EXPECT_EQ(ask("click"), QStringLiteral("error unknown command")) << "a missing field";
    EXPECT_EQ(ask("ping\textra"), QStringLiteral("error unknown command")) << "a field too many";
    EXPECT_EQ(ask("click\tnothing-of-that-name"), QStringLiteral("error not shown"));
    // Asking whether something is shown is a question, so an unknown name gets "no" here, while a
    // click on it is an error.
    EXPECT_EQ(ask("shown\tnothing-of-that-name"), QStringLiteral("ok no"));
    EXPECT_EQ(ask("press\tNo Such Button"), QStringLiteral("error no shown cell is labelled so"));
}

TEST_F(TestControlTest, AClickLandsOnlyWhereNothingLiesOverTheButtonAndTypingGoesKeyByKey)
{
    QWidget window;
    window.resize(300, 200);
    auto* button = new QPushButton(QStringLiteral("Go"), &window);
    button->setObjectName(QStringLiteral("go"));
    button->setGeometry(10, 10, 100, 40);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    // Created after the button, so it lies on top of it. It reaches down to y = 100 and hides the
    // button, which ends at 50, but leaves the check box at 110 free.
    auto* cover = new QWidget(&window);
    cover->setObjectName(QStringLiteral("cover"));
    cover->setGeometry(0, 0, 300, 100);
    auto* box = new QCheckBox(&window);
    box->setObjectName(QStringLiteral("box"));
    box->setGeometry(10, 110, 90, 30);
    auto* edit = new QLineEdit(&window);
    edit->setPlaceholderText(QStringLiteral("xxx.xxx.xxx.xxx"));
    edit->setGeometry(10, 150, 200, 30);
    window.show();
    ASSERT_TRUE(waitUntil([&window] { return window.isVisible(); }));

    // The refusal names the class and the object name of the widget on top, and the unchanged
    // counter shows that no click got through.
    EXPECT_EQ(ask("click\tgo"), QStringLiteral("error covered by QWidget `cover`"));
    EXPECT_EQ(clicks, 0);
    cover->hide();
    EXPECT_EQ(ask("click\tgo"), QStringLiteral("ok"));
    EXPECT_EQ(clicks, 1);

    EXPECT_EQ(ask("text\tbox"), QStringLiteral("ok unchecked"));
    EXPECT_EQ(ask("click\tbox"), QStringLiteral("ok"));
    EXPECT_EQ(ask("text\tbox"), QStringLiteral("ok checked"));

    // The field has no object name and is found by its placeholder text.
    EXPECT_EQ(ask("type\txxx.xxx.xxx.xxx\t127.0.0.1"), QStringLiteral("ok"));
    EXPECT_EQ(edit->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ask("type\tno such hint\t1"), QStringLiteral("error no such field"));
}

TEST_F(TestControlTest, FileDialogsTakeTheQueuedAnswersInOrderAndThenCancel)
{
    EXPECT_EQ(ask("open-answer\t/tmp/a.orvane"), QStringLiteral("ok"));
    EXPECT_EQ(ask("open-answer\t/tmp/b.orvane"), QStringLiteral("ok"));
    EXPECT_EQ(ask("save-answer\t/tmp/c.orvane"), QStringLiteral("ok"));
    const std::shared_ptr<FileDialogs> dialogs = FileDialogs::current();
    EXPECT_EQ(runTask(dialogs->openFile({})), QStringList{QStringLiteral("/tmp/a.orvane")});
    EXPECT_EQ(runTask(dialogs->openFile({})), QStringList{QStringLiteral("/tmp/b.orvane")});
    // Both open answers are used up, so this dialog returns an empty list as if cancelled; the
    // queued save answer is not taken for it.
    EXPECT_EQ(runTask(dialogs->openFile({})), QStringList{});
    EXPECT_EQ(runTask(dialogs->saveFile({})), std::optional<QString>(QStringLiteral("/tmp/c.orvane")));
    // The outer optional holds the task's result and the inner, empty one means that no path was
    // chosen, so a cancelled save differs from a task without a result.
    EXPECT_EQ(runTask(dialogs->saveFile({})), std::optional<std::optional<QString>>(std::optional<QString>()));
}

TEST_F(TestControlTest, ALineBeyondAnyCommandDropsTheConnection)
{
    // 71680 bytes without a line end: the control has to cut the connection instead of gathering
    // input for a command that never ends.
    socket.write(QByteArray(70 * 1024, 'x'));
    EXPECT_TRUE(waitUntil([this] { return socket.state() == QLocalSocket::UnconnectedState; }));
}

TEST(TestControlStartTest, StartsOnlyWhenAskedForAFreshAbsolutePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file already at the path must make the control decline, and its content is read again
    // below to show that it was left alone.
    const QString taken = dir.filePath(QStringLiteral("taken"));
    writeFile(taken, "keep me");
    EXPECT_EQ(TestControl::startIfAsked({QStringLiteral("program")}), nullptr);
    EXPECT_EQ(TestControl::startIfAsked({QStringLiteral("program"), TestControl::argumentPrefix + QStringLiteral("relative/control")}), nullptr);
    EXPECT_EQ(TestControl::startIfAsked({QStringLiteral("program"), TestControl::argumentPrefix + taken}), nullptr);
    EXPECT_EQ(readFile(taken), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relative/control")));
}

#else

// Leaves a visible skip in the results, so a build without the control is not mistaken for one
// that passed these tests.
TEST(TestControlTest, IsNotInThisBuild)
{
    GTEST_SKIP() << "This build has no test control (configure with -DPANEL_TEST_CONTROL=ON).";
}

#endif

} // namespace
} // namespace panel::test
