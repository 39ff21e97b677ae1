#include "panel_app/modules/io/aes_crypt.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/modules/io/pack_archive.h"
#include "panel_app/modules/io/pack_error.h"
#include "panel_app/platform/core/build_info.h"

#include "support/app_test.h"
#include "support/files.h"

#include <QDir>
#include <QFile>

#include <zip.h>

#include <gmock/gmock.h>

#include <csignal>
#include <sys/resource.h>

namespace panel::detail {
namespace {

using testing::HasSubstr;

const AesCrypt& packCrypt()
{
    static const AesCrypt crypt(QString::fromLatin1(BuildInfo::packPassword()), QByteArrayLiteral("tests"));
    return crypt;
}

// A zip archive of the given entries, in order, made with libzip directly.
QByteArray zipOf(const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_source_keep(target);
    for (const auto& [name, content] : entries) {
        zip_source_t* source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        zip_file_add(archive, name.constData(), source, 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    zip_stat_t stat;
    zip_source_stat(target, &stat);
    zip_source_open(target);
    QByteArray bytes(qsizetype(stat.size), '\0');
    zip_source_read(target, bytes.data(), stat.size);
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

class PackTest : public test::AppTest {
protected:
    std::string unpackError(const QString& path)
    {
        try {
            Pack::unpack(path);
        } catch (const PackError& e) {
            return e.what();
        }
        return "(no error)";
    }
    QByteArray entryName() const { return BuildInfo::packEntryName().toUtf8(); }
};

TEST_F(PackTest, WritesAndReadsBackTheText)
{
    const QString path = tempPath(QStringLiteral("a.orvane"));
    for (const QByteArray& text : {QByteArray("{}"), QByteArray(R"({"fileVersion":3,"name":"Salle € ✓"})"), QByteArray()}) {
        Pack::pack(text, path);
        EXPECT_EQ(Pack::unpack(path), text);
    }
}

TEST_F(PackTest, FileHoldsOneDeflatedEntryWithThePackEntryName)
{
    const QString path = tempPath(QStringLiteral("a.orvane"));
    const QByteArray text = QByteArray(R"({"pages":[)") + QByteArray(5000, ' ') + "]}";
    Pack::pack(text, path);

    const QByteArray archive = packCrypt().decrypt(test::readFile(path));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(zip_get_num_entries(zip, 0), 1);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat_index(zip, 0, 0, &stat), 0);
    EXPECT_EQ(QByteArray(stat.name), entryName());
    EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
    EXPECT_EQ(stat.size, zip_uint64_t(text.size()));
    EXPECT_LT(stat.comp_size, stat.size / 10);
    zip_file_t* file = zip_fopen_index(zip, 0, 0);
    QByteArray content(text.size(), '\0');
    EXPECT_EQ(zip_fread(file, content.data(), zip_uint64_t(content.size())), text.size());
    EXPECT_EQ(zip_fclose(file), 0); // CRC checked
    EXPECT_EQ(content, text);
    zip_close(zip);
    zip_error_fini(&error);
}

TEST_F(PackTest, FindsTheEntryByItsExactName)
{
    const QString path = tempPath(QStringLiteral("a.orvane"));
    test::writeFile(path, packCrypt().encrypt(zipOf({{"readme.txt", "hello"}, {entryName(), R"({"a":1})"}, {"other.json", "{}"}})));
    EXPECT_EQ(Pack::unpack(path), QByteArray(R"({"a":1})"));

    for (const QByteArray& name : {QByteArray("other.json"), entryName().toLower(), QByteArray("dir/") + entryName()}) {
        test::writeFile(path, packCrypt().encrypt(zipOf({{name, "{}"}})));
        EXPECT_EQ(unpackError(path), "The archive holds no configuration entry.") << name.toStdString();
    }
}

TEST_F(PackTest, MalformedUtf8BecomesReplacementCharacters)
{
    const QString path = tempPath(QStringLiteral("a.orvane"));
    test::writeFile(path,
        packCrypt().encrypt(zipOf({{entryName(),
            QByteArray("{\"name\":\"a\xff\xfe"
                       "b\xc3\"}")}})));
    EXPECT_EQ(Pack::unpack(path), QStringLiteral("{\"name\":\"a\uFFFD\uFFFDb\uFFFD\"}").toUtf8());
}

TEST_F(PackTest, RefusesWhatIsNotAPack)
{
    const QString path = tempPath(QStringLiteral("a.orvane"));
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* error;
    };
    QByteArray flipped = packCrypt().encrypt(zipOf({{entryName(), "{}"}}));
    flipped[flipped.size() - 40] = char(flipped[flipped.size() - 40] ^ 0x10);
    const Case cases[] = {
        {"empty file", {}, "Not an AES Crypt file."},
        {"plain zip", zipOf({{entryName(), "{}"}}), "Not an AES Crypt file."},
        {"plain JSON", "{\"fileVersion\":3}", "Not an AES Crypt file."},
        {"encrypted text, no zip", packCrypt().encrypt("{\"fileVersion\":3}"), "The decrypted file is not a zip archive."},
        {"encrypted nothing", packCrypt().encrypt({}), "The decrypted file is not a zip archive."},
        {"flipped cipher byte", flipped, "Damaged file (the content's authentication code does not match)."},
        {"truncated", packCrypt().encrypt(zipOf({{entryName(), "{}"}})).chopped(1), "truncated"},
    };
    for (const Case& c : cases) {
        test::writeFile(path, c.bytes);
        EXPECT_THAT(unpackError(path), HasSubstr(c.error)) << c.what;
    }
    const AesCrypt otherPassword(QStringLiteral("Hello"), {});
    test::writeFile(path, otherPassword.encrypt(zipOf({{entryName(), "{}"}})));
    EXPECT_THAT(unpackError(path), HasSubstr("Wrong password or damaged file"));

    EXPECT_THAT(unpackError(tempPath(QStringLiteral("missing.orvane"))), HasSubstr("Can't read"));
    EXPECT_THAT(unpackError(tempPath()), HasSubstr("Can't read"));
}

TEST_F(PackTest, BoundsWhatItReads)
{
    // A file past the limit is refused before it is read.
    const QString huge = tempPath(QStringLiteral("huge.orvane"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(Pack::maxFileSize + 1)); // sparse
    }
    EXPECT_THAT(unpackError(huge), HasSubstr("too large for a configuration file"));

    // An entry that inflates past the limit (a few hundred KiB of zip) is
    // refused, also when its headers claim a small size.
    const QString bomb = tempPath(QStringLiteral("bomb.orvane"));
    const QByteArray archive = zipOf({{entryName(), QByteArray(Pack::maxEntrySize + 1, ' ')}});
    EXPECT_LT(archive.size(), 1024 * 1024);
    test::writeFile(bomb, packCrypt().encrypt(archive));
    EXPECT_EQ(unpackError(bomb), "The configuration is larger than 64 MiB.");

    QByteArray lying = archive;
    const auto claimSmall = [&lying](const char* signature, int sizeOffset) {
        const qsizetype at = lying.indexOf(QByteArray(signature, 4));
        ASSERT_GE(at, 0);
        lying.replace(at + sizeOffset, 4, QByteArray("\x10\x00\x00\x00", 4));
    };
    claimSmall("PK\x03\x04", 22); // local header: uncompressed size
    claimSmall("PK\x01\x02", 24); // central directory: uncompressed size
    test::writeFile(bomb, packCrypt().encrypt(lying));
    EXPECT_EQ(unpackError(bomb), "The configuration is larger than 64 MiB.");

    // The writer refuses what the reader would.
    EXPECT_THROW(Pack::pack(QByteArray(Pack::maxEntrySize + 1, ' '), tempPath(QStringLiteral("big.orvane"))), PackError);
    EXPECT_FALSE(QFile::exists(tempPath(QStringLiteral("big.orvane"))));
}

// Writes fail past this file size (the signal it would raise is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

TEST_F(PackTest, AFailedWriteLeavesTheOldFileWhole)
{
    const QString path = tempPath(QStringLiteral("a.orvane"));
    Pack::pack(R"({"old":true})", path);
    const QByteArray old = test::readFile(path);

    // Random text barely compresses: the new pack is far past the limit.
    QByteArray text;
    for (int i = 0; i < 16384; ++i)
        text += QByteArray::number(quint32(std::rand()), 36);
    {
        const FileSizeLimit limit(4096);
        EXPECT_THROW(Pack::pack(text, path), PackError);
    }
    EXPECT_EQ(test::readFile(path), old);
    EXPECT_EQ(QDir(tempPath()).entryList(QDir::Files), QStringList{QStringLiteral("a.orvane")});

    EXPECT_THROW(Pack::pack("{}", tempPath(QStringLiteral("no/such/folder/a.orvane"))), PackError);
    EXPECT_FALSE(QFile::exists(tempPath(QStringLiteral("no"))));
}

} // namespace
} // namespace panel::detail
