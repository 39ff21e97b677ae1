/*
 * Checks the configuration pack format, a zip archive inside an AES Crypt file, from both its
 * ends. Texts go through Pack::pack and Pack::unpack, while archives that Pack would not write are
 * built by zipOf or manyEntryZip, encrypted with packCrypt and put in a temporary file for unpack
 * to read. Refusals are told apart by the message of the PackError, which unpackError turns into a
 * string. The count of entries is tested on PackArchive directly, without encryption, and a
 * failing write is provoked by lowering the process's file size limit for the length of a scope.
 */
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

// Uses the build's own pack password, so that Pack can open what the tests encrypt and the tests
// can open what Pack writes. The instance is made on the first call and shared by the tests that
// follow.
const AesCrypt& packCrypt()
{
    static const AesCrypt crypt(QString::fromLatin1(BuildInfo::packPassword()), QByteArrayLiteral("tests"));
    return crypt;
}

// A zip archive of the given entries, in order, made with libzip directly.
QByteArray zipOf(const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    // The archive is written into a growing memory buffer, which libzip treats as a source.
    // Opening the archive hands it the reference to that source, and closing it gives the
    // reference up. The extra one taken by zip_source_keep keeps the finished bytes readable after
    // zip_close, and zip_source_free at the end releases it.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_source_keep(target);
    for (const auto& [name, content] : entries) {
        // The last argument 0 leaves the memory with the caller: libzip neither copies nor frees
        // it. It reads the content only in zip_close, so the entries must live until then, which
        // the reference parameter ensures.
        zip_source_t* source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        zip_file_add(archive, name.constData(), source, 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    zip_stat_t stat;
    // The size is known only after zip_close has written the directory. The source then has to be
    // opened anew before it can be read from its start.
    zip_source_stat(target, &stat);
    zip_source_open(target);
    QByteArray bytes(qsizetype(stat.size), '\0');
    zip_source_read(target, bytes.data(), stat.size);
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

// The CRC-32 of zip entries (the polynomial of the PKWARE note), bit by bit.
quint32 zipCrc(const QByteArray& bytes)
{
    // The register starts as all ones and is inverted at the end. Empty input therefore gives
    // ~0xFFFFFFFF = 0, the value the empty entries of manyEntryZip carry.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        // Subtracting the low bit from zero makes a mask: all ones when the bit is 1, zero when it
        // is 0. The polynomial is thus applied only when a 1 is shifted out, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the low `bytes` bytes of the value, least significant first, and drops the rest: 1025
// (0x0401) in two bytes becomes 01 04. A field too narrow for its value is cut silently, so the
// caller has to pick the width.
void appendLittleEndian(QByteArray& out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A zip archive of `count` stored entries, written by hand: the first is
// `first` holding `content`, the others empty and named by their number.
// Past 65,535 entries its directory's count is in a zip64 end record, as
// zip writers put it.
QByteArray manyEntryZip(int count, const QByteArray& first, const QByteArray& content)
{
    // The two parts grow side by side because each directory record repeats the CRC, sizes and
    // name of its local header. They are joined only at the end, when the length of the local part
    // tells where the directory starts.
    QByteArray local;
    QByteArray directory;
    for (int i = 0; i < count; ++i) {
        // Padding to seven digits gives the entries distinct names of equal length, such as
        // 0000001 and 0600000. An empty entry then takes 30 + 7 = 37 bytes here and 46 + 7 = 53 in
        // the directory, so even 600,001 of them keep the offsets well within four bytes.
        const QByteArray name = i == 0 ? first : QByteArray::number(i).rightJustified(7, '0');
        const QByteArray data = i == 0 ? content : QByteArray();
        const quint32 crc = zipCrc(data);
        // Taken before the header is appended, since the directory has to point at the header's
        // first byte. The local part opens the archive, so this is also the offset in the finished
        // file.
        const qsizetype offset = local.size();
        local.append("PK\x03\x04", 4);
        appendLittleEndian(local, 20, 2); // version needed
        appendLittleEndian(local, 0, 2);  // flags
        appendLittleEndian(local, 0, 2);  // stored
        appendLittleEndian(local, 0, 4);  // time and date
        appendLittleEndian(local, crc, 4);
        appendLittleEndian(local, data.size(), 4);
        appendLittleEndian(local, data.size(), 4);
        appendLittleEndian(local, name.size(), 2);
        appendLittleEndian(local, 0, 2); // extra field
        local.append(name).append(data);
        directory.append("PK\x01\x02", 4);
        appendLittleEndian(directory, 20, 2); // made by
        appendLittleEndian(directory, 20, 2); // version needed
        appendLittleEndian(directory, 0, 2);
        appendLittleEndian(directory, 0, 2);
        appendLittleEndian(directory, 0, 4);
        appendLittleEndian(directory, crc, 4);
        appendLittleEndian(directory, data.size(), 4);
        appendLittleEndian(directory, data.size(), 4);
        appendLittleEndian(directory, name.size(), 2);
        appendLittleEndian(directory, 0, 2); // extra field
        appendLittleEndian(directory, 0, 2); // comment
        appendLittleEndian(directory, 0, 2); // disk
        appendLittleEndian(directory, 0, 2); // internal attributes
        appendLittleEndian(directory, 0, 4); // external attributes
        appendLittleEndian(directory, offset, 4);
        directory.append(name);
    }
    QByteArray archive = local + directory;
    const bool zip64 = count > 0xFFFF;
    if (zip64) {
        // The locator written after the zip64 record has to give the record's position, so it is
        // noted before the record is appended.
        const qsizetype record = archive.size();
        archive.append("PK\x06\x06", 4);
        // The fields that follow add up to it: two of 2 bytes, two of 4 and four of 8, so 4 + 8 +
        // 32 = 44. The signature and this field itself don't count.
        appendLittleEndian(archive, 44, 8); // the record's size after this field
        appendLittleEndian(archive, 45, 2);
        appendLittleEndian(archive, 45, 2);
        appendLittleEndian(archive, 0, 4);
        appendLittleEndian(archive, 0, 4);
        appendLittleEndian(archive, count, 8);
        appendLittleEndian(archive, count, 8);
        appendLittleEndian(archive, directory.size(), 8);
        appendLittleEndian(archive, local.size(), 8);
        archive.append("PK\x06\x07", 4);
        appendLittleEndian(archive, 0, 4);
        appendLittleEndian(archive, record, 8);
        appendLittleEndian(archive, 1, 4);
    }
    archive.append("PK\x05\x06", 4);
    appendLittleEndian(archive, 0, 2);
    appendLittleEndian(archive, 0, 2);
    // 0xFFFF in the two count fields tells a reader to take the count from the zip64 record. The
    // directory's size and offset below still fit their four bytes and stay real.
    appendLittleEndian(archive, zip64 ? 0xFFFF : count, 2);
    appendLittleEndian(archive, zip64 ? 0xFFFF : count, 2);
    appendLittleEndian(archive, directory.size(), 4);
    appendLittleEndian(archive, local.size(), 4);
    appendLittleEndian(archive, 0, 2); // comment
    return archive;
}

class PackTest : public test::AppTest {
protected:
    // Gives the message of the PackError that unpack throws. A successful read yields a text that
    // no expected message matches, so the failed comparison shows what happened; an exception of
    // another type passes through and fails the test.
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
    // The same path is used three times, so the second and third rounds also replace an existing
    // pack. The last text is empty, which has to come back as empty content and not as an error.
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

    // Decrypted and opened with libzip instead of Pack::unpack, so that a mistake shared by Pack's
    // writer and reader would still show. The zip source reads from this array without copying it,
    // so the array has to outlive the archive.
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
    // The text is 10 + 5000 + 2 = 5012 bytes, so the entry has to shrink below 501. The long run
    // of spaces makes that easy for deflate, while a stored entry would fail.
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
    // The wanted entry stands between two others, so a reader that took the first or the last one
    // would return the wrong content.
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
    // The bytes FF and FE can't occur in UTF-8 and become one U+FFFD each. C3 opens a two-byte
    // sequence that the quote doesn't continue, so it becomes one U+FFFD and the quote survives.
    // The literal is split before the b because a hex escape would otherwise take that letter as a
    // further digit.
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
    // Forty bytes from the end lies in the last cipher block, ahead of the 32-byte HMAC that
    // closes an AES Crypt file. The header and password check stay valid, and only the content's
    // code fails.
    flipped[flipped.size() - 40] = char(flipped[flipped.size() - 40] ^ 0x10);
    // The rows follow the layers of the format: the first three fail before decryption, the next
    // two decrypt well but hold no zip, and the last two are damaged in or after the content.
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
    // With no name given, tempPath is the test's folder itself: a directory is refused with the
    // same message as a missing file.
    EXPECT_THAT(unpackError(tempPath()), HasSubstr("Can't read"));
}

TEST_F(PackTest, BoundsWhatItReads)
{
    // A file past the limit is refused before it is read.
    const QString huge = tempPath(QStringLiteral("huge.orvane"));
    {
        // The inner scope closes the file before unpack opens it.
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
    // Overwrites a four-byte size field with 16 (10 00 00 00), counted from the start of the
    // signature. The length of the archive stays the same, so its offsets remain right. A header
    // claiming 16 bytes passes a check of the declared size, so the refusal has to come from
    // counting what is inflated.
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

TEST_F(PackTest, AnArchiveOfTooManyEntriesIsRefusedFromItsDirectory)
{
    // Each entry of the directory is read and kept before any is looked
    // for: the count the directory announces is checked first.
    struct Case {
        const char* name;
        int entries;
        const char* error; // none: the configuration is read
    };
    // 1,024 and 1,025 entries are counted in the ordinary end record and 600,001 in the zip64 one,
    // so both places a count can come from are covered.
    const Case cases[] = {
        {"at the bound", static_cast<int>(PackArchive::maxEntries), nullptr},
        {"one past it", static_cast<int>(PackArchive::maxEntries) + 1,
            "The configuration archive holds 1025 entries, more than the 1024 a pack may hold."},
        {"600,001 in a zip64 directory", 600001, "The configuration archive holds 600001 entries, more than the 1024 a pack may hold."},
    };
    for (const Case& c : cases) {
        const QByteArray archive = manyEntryZip(c.entries, entryName(), R"({"a":1})");
        try {
            const QByteArray content = PackArchive::extract(archive, QString::fromUtf8(entryName()), Pack::maxEntrySize);
            EXPECT_EQ(c.error, nullptr) << c.name;
            EXPECT_EQ(content, QByteArray(R"({"a":1})")) << c.name;
        } catch (const PackError& e) {
            // Reached with no expected error only if the archive at the bound was refused. The
            // comparison with "(read)" then fails and prints the unexpected message.
            EXPECT_EQ(e.what(), std::string(c.error ? c.error : "(read)")) << c.name;
        }
    }
}

// Writes fail past this file size (the signal it would raise is ignored).
class FileSizeLimit {
public:
    // The signal is ignored before the limit is lowered, since by default SIGXFSZ ends the
    // process. Only the soft limit changes, because a process without privileges can't raise a
    // lowered hard limit again. Both settings hold for the whole process, so other files written
    // in this scope are bounded too.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse order: the limit is lifted first, so that it never applies while the
    // signal has its former effect.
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
    // A 31-bit random number has at most six base-36 digits, so the text nears 98,000 characters
    // of about 5.2 bits each. Deflate can't bring that much below 60 KB, against a limit of 4,096
    // bytes.
    for (int i = 0; i < 16384; ++i)
        text += QByteArray::number(quint32(std::rand()), 36);
    {
        const FileSizeLimit limit(4096);
        EXPECT_THROW(Pack::pack(text, path), PackError);
    }
    EXPECT_EQ(test::readFile(path), old);
    // The listing also shows that no visible temporary file stays beside the old pack.
    EXPECT_EQ(QDir(tempPath()).entryList(QDir::Files), QStringList{QStringLiteral("a.orvane")});

    // Pack doesn't make missing folders: not even the first one of the path appears.
    EXPECT_THROW(Pack::pack("{}", tempPath(QStringLiteral("no/such/folder/a.orvane"))), PackError);
    EXPECT_FALSE(QFile::exists(tempPath(QStringLiteral("no"))));
}

} // namespace
} // namespace panel::detail
