/*
 * Packs a temporary folder with FolderArchive::write and opens the result to check names,
 * contents, times and modes. A write reports success as nullopt and a failure as a value. The
 * tests also cover an empty folder, writing over an earlier archive, and targets that can't be
 * written. The helpers of the fixture supply the paths, set file times and turn the list of zip
 * entries into a map by name.
 */
#include "panel_app/modules/io/folder_archive.h"

#include "support/app_test.h"
#include "support/files.h"
#include "support/zip_contents.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <zip.h>

#include <sys/time.h>

#include <map>

namespace panel::test {
namespace {

// The archive lies in a "tmp" folder that no test creates, so a successful write also shows that
// the missing parent folder is made.
class FolderArchiveTest : public AppTest {
protected:
    QString folder() const { return tempPath(QStringLiteral("logs")); }
    QString archive() const { return tempPath(QStringLiteral("tmp/Velmora_logs.zip")); }

    // Sets a file's (or folder's) modification time; zip keeps even seconds.
    static void touch(const QString& path, const QDateTime& time)
    {
        // utimes takes the access time first and the modification time second; both get the same
        // whole second.
        const timeval times[2] = {{static_cast<time_t>(time.toSecsSinceEpoch()), 0}, {static_cast<time_t>(time.toSecsSinceEpoch()), 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
    }

    // Equal names would fall together here, with the last one kept, so the map can't show a
    // doubled entry. Looking up a missing name with at() throws and fails the test.
    static std::map<QString, ZipEntry> byName(const std::vector<ZipEntry>& entries)
    {
        std::map<QString, ZipEntry> map;
        for (const ZipEntry& entry : entries)
            map[entry.name] = entry;
        return map;
    }
};

TEST_F(FolderArchiveTest, HoldsFilesAndSubFoldersWithTimesAndModes)
{
    ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/old/empty")));
    writeFile(folder() + QStringLiteral("/20240305102030.log"), QByteArray(5000, 'a') + "\n");
    writeFile(folder() + QStringLiteral("/old/notes.txt"), "kept\n");
    // Owner read and write give 6, group read gives 4 and others get 0. Together with the bit for
    // a regular file, this is the 0100640 expected below.
    QFile(folder() + QStringLiteral("/old/notes.txt")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // Both times have even seconds, 30 and 0, so the two-second steps of zip times don't change
    // them.
    const QDateTime fileTime(QDate(2024, 3, 5), QTime(10, 20, 30));
    const QDateTime folderTime(QDate(2023, 12, 31), QTime(23, 58, 0));
    touch(folder() + QStringLiteral("/20240305102030.log"), fileTime);
    touch(folder() + QStringLiteral("/old/notes.txt"), fileTime);
    // Folder times are set after the files have been written, because adding an entry to a folder
    // changes its modification time.
    touch(folder() + QStringLiteral("/old/empty"), folderTime);
    touch(folder() + QStringLiteral("/old"), folderTime);
    // A link could lead out of the folder: it is left out.
    ASSERT_TRUE(QFile::link(tempPath(), folder() + QStringLiteral("/outside")));

    ASSERT_EQ(FolderArchive::write(folder(), archive()), std::nullopt);

    const auto entries = zipContents(archive());
    ASSERT_TRUE(entries);
    std::vector<QString> names;
    for (const ZipEntry& entry : *entries)
        names.push_back(entry.name);
    // Compares the list in order, so it fixes the sorting, the trailing slash of folders and the
    // absence of the link. The archived folder itself has no entry.
    EXPECT_EQ(names, (std::vector<QString>{"20240305102030.log", "old/", "old/empty/", "old/notes.txt"}));

    const auto map = byName(*entries);
    const ZipEntry& log = map.at(QStringLiteral("20240305102030.log"));
    EXPECT_EQ(log.content, QByteArray(5000, 'a') + "\n");
    EXPECT_EQ(log.compression, ZIP_CM_DEFLATE);
    EXPECT_EQ(log.modified, fileTime.toSecsSinceEpoch());
    EXPECT_EQ(log.system, ZIP_OPSYS_UNIX);
    // The mask 0170000 keeps only the file type, and 0100000 means a regular file. The permission
    // bits of this file depend on the umask, so they are not compared.
    EXPECT_EQ(log.unixMode & 0170000, 0100000u);

    const ZipEntry& notes = map.at(QStringLiteral("old/notes.txt"));
    EXPECT_EQ(notes.content, QByteArray("kept\n"));
    EXPECT_EQ(notes.unixMode, 0100640u);

    for (const char* name : {"old/", "old/empty/"}) {
        const ZipEntry& dir = map.at(QString::fromLatin1(name));
        EXPECT_TRUE(dir.content.isEmpty()) << name;
        EXPECT_EQ(dir.modified, folderTime.toSecsSinceEpoch()) << name;
        // The type bits 0040000 mark a folder.
        EXPECT_EQ(dir.unixMode & 0170000, 0040000u) << name;
    }
}

TEST_F(FolderArchiveTest, EmptyFolderGivesTheEmptyArchive)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_EQ(FolderArchive::write(folder(), archive()), std::nullopt);
    const QByteArray bytes = readFile(archive());
    // A zip with no entries consists only of its end record, which is 22 bytes long when it has no
    // comment.
    EXPECT_EQ(bytes.size(), 22);
    EXPECT_EQ(bytes, FolderArchive::emptyArchive());
    const auto entries = zipContents(archive());
    ASSERT_TRUE(entries) << "libzip opens it";
    EXPECT_TRUE(entries->empty());
}

TEST_F(FolderArchiveTest, ReplacesAnOlderArchive)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    writeFile(folder() + QStringLiteral("/a.log"), "first\n");
    ASSERT_EQ(FolderArchive::write(folder(), archive()), std::nullopt);
    writeFile(folder() + QStringLiteral("/a.log"), "second\n");
    writeFile(folder() + QStringLiteral("/b.log"), "new\n");
    ASSERT_EQ(FolderArchive::write(folder(), archive()), std::nullopt);

    const auto entries = zipContents(archive());
    ASSERT_TRUE(entries);
    const auto map = byName(*entries);
    // Two names must be present after the second write. The content of a.log then shows that the
    // newer file was packed.
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(QStringLiteral("a.log")).content, QByteArray("second\n"));

    // Emptied, the folder gives the empty archive in its place.
    QFile::remove(folder() + QStringLiteral("/a.log"));
    // The folder itself stays in place, so this is the case of an empty folder and not of a
    // missing one.
    QFile::remove(folder() + QStringLiteral("/b.log"));
    ASSERT_EQ(FolderArchive::write(folder(), archive()), std::nullopt);
    EXPECT_EQ(readFile(archive()), FolderArchive::emptyArchive());
}

TEST_F(FolderArchiveTest, FailuresAreReportedAndLeaveNoArchive)
{
    // No folder to archive.
    EXPECT_NE(FolderArchive::write(folder(), archive()), std::nullopt);
    // The failed write must not leave an empty or partial archive.
    EXPECT_FALSE(QFileInfo::exists(archive()));

    // From here on the source is valid, so the failures below come from the target path alone.
    ASSERT_TRUE(QDir().mkpath(folder()));
    writeFile(folder() + QStringLiteral("/a.log"), "line\n");
    // The archive's folder can't be made: a file stands in its place.
    writeFile(tempPath(QStringLiteral("blocked")), "a file");
    EXPECT_NE(FolderArchive::write(folder(), tempPath(QStringLiteral("blocked/all.zip"))), std::nullopt);
    EXPECT_EQ(readFile(tempPath(QStringLiteral("blocked"))), QByteArray("a file"));

    // A folder where the archive should go stays as it was, with nothing beside it.
    ASSERT_TRUE(QDir().mkpath(tempPath(QStringLiteral("out/all.zip/inner"))));
    EXPECT_NE(FolderArchive::write(folder(), tempPath(QStringLiteral("out/all.zip"))), std::nullopt);
    EXPECT_TRUE(QFileInfo(tempPath(QStringLiteral("out/all.zip/inner"))).isDir());
    // Hidden entries are listed too, so a leftover temporary file would show even if its name
    // began with a dot.
    EXPECT_EQ(QDir(tempPath(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{QStringLiteral("all.zip")});
}

} // namespace
} // namespace panel::test
