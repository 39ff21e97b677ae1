/*
 * Runs the open and save flows of Picker against scripted dialogs, which replay queued answers and
 * record each request. A test queues its answers first, runs the picker's coroutine to its end
 * with runTask, then looks at the picked file, the recorded requests and the disk. The order
 * matters, because an answer has to be waiting when the dialog is asked. Confirmation plays the
 * part of the user who is asked about overwriting.
 */
#include "panel_app/modules/io/picker.h"

#include "support/app_test.h"
#include "support/scripted_file_dialogs.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace panel {
namespace {

class PickerTest : public test::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_dialogs = test::ScriptedFileDialogs::install();
    }
    void TearDown() override
    {
        // The dialogs are installed through a static call and not per test, so the scripted ones
        // are taken out again here.
        FileDialogs::install(nullptr);
        AppTest::TearDown();
    }

    // Runs one save with the given typed path. Without a confirmation there is nobody to ask,
    // which createFile has to treat as a refusal if the file exists.
    std::optional<PickedFile> create(const QString& typed, Picker::OverwriteConfirmation confirm = {})
    {
        m_dialogs->answerSave(typed);
        return *test::runTask(Picker::createFile(QStringLiteral("Save"), QStringLiteral("orvane"), QStringLiteral("Proposed"), std::move(confirm)));
    }

    std::shared_ptr<test::ScriptedFileDialogs> m_dialogs;
};

// Overwrite confirmations record what they were asked.
struct Confirmation {
    // A static coroutine with parameters by value: they are copied into its frame and stay valid
    // while it is suspended. Captures of a lambda coroutine would live in the lambda object, which
    // may be gone by then, so make only wraps this function in an ordinary lambda.
    static QCoro::Task<bool> answer(QString path, bool allow, std::shared_ptr<QStringList> asked)
    {
        asked->append(path);
        co_return allow;
    }
    static Picker::OverwriteConfirmation make(bool allow, const std::shared_ptr<QStringList>& asked)
    {
        return [allow, asked](QString path) { return answer(std::move(path), allow, asked); };
    }
};

TEST_F(PickerTest, OpenFileGivesTheOneFilePicked)
{
    const QString path = tempPath(QStringLiteral("a.orvane"));
    m_dialogs->answerOpen({path});
    const std::optional<PickedFile> picked = *test::runTask(Picker::openFile(QStringLiteral("Choose Touch File"), QStringLiteral("orvane")));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->name, QStringLiteral("a.orvane"));
    EXPECT_EQ(picked->path, path);
    ASSERT_EQ(m_dialogs->openRequests().size(), 1u);
    EXPECT_EQ(m_dialogs->openRequests()[0].title, QStringLiteral("Choose Touch File"));
    EXPECT_EQ(m_dialogs->openRequests()[0].extensions, QStringList{QStringLiteral("orvane")});

    // The answers are used up in the order they are queued, one for each openFile call below:
    // nothing picked, two files, one file.
    m_dialogs->answerOpen({});
    m_dialogs->answerOpen({path, path});
    m_dialogs->answerOpen({path});
    EXPECT_FALSE(*test::runTask(Picker::openFile(std::nullopt, std::nullopt))); // cancelled
    EXPECT_FALSE(*test::runTask(Picker::openFile(std::nullopt, std::nullopt))); // two files
    EXPECT_TRUE(*test::runTask(Picker::openFile(std::nullopt, std::nullopt)));
    EXPECT_TRUE(m_dialogs->openRequests().back().extensions.isEmpty());
    EXPECT_FALSE(m_dialogs->openRequests().back().title);
}

TEST_F(PickerTest, CreateFileAppendsTheExtensionOnlyWhenTheNameHasNone)
{
    // Only the last part of the path counts: the dot in the folder v1.2 doesn't keep config from
    // getting its extension. A closing dot is not an extension either, hence a..orvane, while a
    // foreign one such as .txt is kept.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a"), QStringLiteral("a.orvane")},
        {QStringLiteral("a."), QStringLiteral("a..orvane")},
        {QStringLiteral("a.orvane"), QStringLiteral("a.orvane")},
        {QStringLiteral("a.txt"), QStringLiteral("a.txt")},
        {QStringLiteral("a.b.c"), QStringLiteral("a.b.c")},
        {QStringLiteral("v1.2/config"), QStringLiteral("v1.2/config.orvane")},
    };
    for (const auto& [typed, expected] : cases) {
        const std::optional<PickedFile> file = create(tempPath(typed));
        ASSERT_TRUE(file) << typed.toStdString();
        EXPECT_EQ(file->path, tempPath(expected));
        // Without a slash lastIndexOf gives -1, so mid starts at 0 and takes the whole text.
        EXPECT_EQ(file->name, expected.mid(expected.lastIndexOf(QLatin1Char('/')) + 1));
    }
    EXPECT_EQ(m_dialogs->saveRequests()[0].proposedName, QStringLiteral("Proposed"));
    EXPECT_EQ(m_dialogs->saveRequests()[0].title, QStringLiteral("Save"));
    EXPECT_EQ(m_dialogs->saveRequests()[0].extensions, QStringList{QStringLiteral("orvane")});
}

TEST_F(PickerTest, CreateFileMakesTheFoldersButNotTheFile)
{
    const std::optional<PickedFile> file = create(tempPath(QStringLiteral("new/deeper/site")));
    ASSERT_TRUE(file);
    EXPECT_TRUE(QDir(tempPath(QStringLiteral("new/deeper"))).exists());
    EXPECT_FALSE(QFile::exists(file->path));
}

TEST_F(PickerTest, AnExistingFileIsReplacedOnlyWhenConfirmed)
{
    const QString path = tempPath(QStringLiteral("site.orvane"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    const auto asked = std::make_shared<QStringList>();
    // The typed name lacks the extension, yet the question names site.orvane: the extension is
    // added before the check for an existing file.
    EXPECT_FALSE(create(tempPath(QStringLiteral("site")), Confirmation::make(false, asked)));
    EXPECT_EQ(*asked, QStringList{path});
    EXPECT_FALSE(create(path)); // nobody to ask: no

    const std::optional<PickedFile> allowed = create(path, Confirmation::make(true, asked));
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->path, path);
    // Still whole: the writer replaces it once the new content is complete.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old content"));

    // The confirmed save above has added its question to the shared list, which has to be empty
    // for the last check to mean anything.
    asked->clear();
    EXPECT_TRUE(create(tempPath(QStringLiteral("other")), Confirmation::make(false, asked)));
    EXPECT_TRUE(asked->isEmpty()); // nothing there, nothing asked
}

TEST_F(PickerTest, CancelledSaveGivesNone)
{
    // A dialog may report a cancel as no answer or as an empty path. Neither may lead to a file or
    // folder.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>(QString())}) {
        m_dialogs->answerSave(answer);
        EXPECT_FALSE(*test::runTask(Picker::createFile(std::nullopt, QStringLiteral("template"), std::nullopt, {})));
    }
    EXPECT_TRUE(QDir(tempPath()).isEmpty());
}

} // namespace
} // namespace panel
