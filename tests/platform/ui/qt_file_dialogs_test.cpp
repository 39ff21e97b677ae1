/*
 * Runs the file dialogs as coroutine tasks and plays the user's part in between. Each test starts
 * a task, waits for its dialog to show, accepts or rejects it and then waits for the task to
 * finish before reading the result. Open gives a list of paths and save gives an optional path.
 */
#include "panel_app/platform/ui/qt_file_dialogs.h"

#include "support/app_test.h"
#include "support/wait.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace panel {
namespace {

class QtFileDialogsTest : public test::AppTest {
protected:
    // The dialog the task under test opened, once it shows.
    static QFileDialog* shownDialog(const QString& name)
    {
        // Looks through the top-level widgets again and again until a visible file dialog has this
        // object name. It stays null if none turns up, so callers must check before using it.
        QFileDialog* found = nullptr;
        test::waitUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                if (dialog && dialog->isVisible() && dialog->objectName() == name)
                    found = dialog;
            }
            return found != nullptr;
        });
        return found;
    }

    template<typename T>
    static std::shared_ptr<test::detail::TaskOutcome<T>> start(QCoro::Task<T> task)
    {
        // The outcome is shared between the collecting coroutine and the test, so the test can
        // carry on while the task is still waiting on its dialog.
        auto outcome = std::make_shared<test::detail::TaskOutcome<T>>();
        test::detail::collect(std::move(task), outcome);
        return outcome;
    }

    // A fixture member, so it outlives the tasks that a test body starts on it.
    QtFileDialogs m_dialogs;
};

TEST_F(QtFileDialogsTest, OpenShowsAModalFilteredDialogAndGivesThePick)
{
    const QString path = tempPath(QStringLiteral("site.orvane"));
    // Creates an empty file, which the temporary QFile closes at the end of the statement.
    QFile(path).open(QIODevice::WriteOnly);
    auto outcome = start(m_dialogs.openFile({.title = QStringLiteral("Pick one"), .extensions = {QStringLiteral("orvane")}}));
    QFileDialog* dialog = shownDialog(QStringLiteral("file-dialog-open"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pick one"));
    // Each extension serves as both label and pattern: "orvane" becomes "orvane (*.orvane)".
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("orvane (*.orvane)")});
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(outcome->finished);
    dialog->selectFile(path);
    // QFileDialog::accept() is protected, while the one in QDialog is public. The call is virtual,
    // so the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept(); // the OK button's slot
    ASSERT_TRUE(test::waitUntil([&] { return outcome->finished; }));
    EXPECT_EQ(*outcome->value, QStringList{path});
}

TEST_F(QtFileDialogsTest, SaveProposesTheNameAndLeavesTheOverwriteQuestionToTheCaller)
{
    const QString path = tempPath(QStringLiteral("existing.orvane"));
    QFile(path).open(QIODevice::WriteOnly);
    auto outcome = start(m_dialogs.saveFile({.title = QStringLiteral("Save"), .proposedName = QStringLiteral("Proposed")}));
    QFileDialog* dialog = shownDialog(QStringLiteral("file-dialog-save"));
    ASSERT_NE(dialog, nullptr);
    // The chosen file already exists, so without this option accepting would bring up Qt's own
    // overwrite question and hold the test there.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept(); // the OK button's slot
    ASSERT_TRUE(test::waitUntil([&] { return outcome->finished; }));
    EXPECT_EQ(*outcome->value, std::optional<QString>(path));
}

TEST_F(QtFileDialogsTest, CancelGivesNothing)
{
    auto opened = start(m_dialogs.openFile({}));
    QFileDialog* openDialog = shownDialog(QStringLiteral("file-dialog-open"));
    ASSERT_NE(openDialog, nullptr);
    openDialog->reject();
    ASSERT_TRUE(test::waitUntil([&] { return opened->finished; }));
    // A cancelled open finishes with an empty list, whereas a cancelled save finishes with no
    // value at all.
    EXPECT_TRUE(opened->value->isEmpty());

    auto saved = start(m_dialogs.saveFile({}));
    QFileDialog* saveDialog = shownDialog(QStringLiteral("file-dialog-save"));
    ASSERT_NE(saveDialog, nullptr);
    saveDialog->reject();
    ASSERT_TRUE(test::waitUntil([&] { return saved->finished; }));
    EXPECT_EQ(*saved->value, std::nullopt);
}

} // namespace
} // namespace panel
