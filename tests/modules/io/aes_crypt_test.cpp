/*
 * Checks AesCrypt from two sides: it decrypts sample files from the test data folder, and it takes
 * apart files that encrypt() wrote. An index lists the name, plaintext and size of the samples,
 * and one shared object holding their password reads them. Samples are then damaged, cut short or
 * given bad length bytes, and decrypt() must answer with a PackError. The layout test derives keys
 * and decrypts with its own helpers, so a mistake made alike in encrypt() and decrypt() would
 * still show.
 */
#include "panel_app/modules/io/aes_crypt.h"
#include "panel_app/modules/io/pack_error.h"

#include "support/files.h"
#include "support/source_folders.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>

#include <openssl/evp.h>

#include <gtest/gtest.h>

namespace panel::detail {
namespace {

// Ends in a slash because callers append the bare file name.
const QString aesDataDir = test::testDataDir() + QStringLiteral("/aescrypt/");

struct PublishedFile {
    QString name;
    QByteArray plaintext;
    qint64 size;
};

std::vector<PublishedFile> publishedFiles()
{
    std::vector<PublishedFile> files;
    const QList<QByteArray> lines = test::readFile(aesDataDir + QStringLiteral("index.tsv")).split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        EXPECT_EQ(fields.size(), 4) << line.toStdString();
        // ASSERT_EQ can't stand in for this test: it returns without a value, which only a void
        // function allows. The bad line is reported above and then skipped, so fields[3] is never
        // read out of range.
        if (fields.size() != 4)
            continue;
        // The index gives the plaintext length as well as the plaintext, so a text altered in the
        // index is noticed before any decryption is blamed.
        EXPECT_EQ(fields[2].size(), fields[1].toInt());
        files.push_back({QString::fromLatin1(fields[0]), fields[2], fields[3].toLongLong()});
    }
    return files;
}

const AesCrypt& published()
{
    // The second argument is the text encrypt() puts after CREATED_BY. It doesn't have to match
    // for reading: the published files carry a 13-byte text there, not these five bytes.
    static const AesCrypt crypt(QStringLiteral("Hello"), QByteArrayLiteral("tests"));
    return crypt;
}

TEST(AesCryptTest, DecryptsEveryPublishedFile)
{
    const std::vector<PublishedFile> files = publishedFiles();
    // Without this count, an index that gave no entries would let the loop below pass with nothing
    // checked.
    ASSERT_EQ(files.size(), 12u);
    for (const PublishedFile& file : files) {
        const QByteArray bytes = test::readFile(aesDataDir + file.name);
        ASSERT_EQ(bytes.size(), file.size) << file.name.toStdString();
        EXPECT_EQ(published().decrypt(bytes), file.plaintext) << file.name.toStdString();
    }
}

// Offsets in the published files: two extensions ("CREATED_BY" with 13
// bytes of text, then the empty 128-byte one), so the fixed part starts at 163.
constexpr int ivAt = 163;
constexpr int keyBlockAt = ivAt + 16;
constexpr int headerMacAt = keyBlockAt + 48;
constexpr int cipherAt = headerMacAt + 32;

TEST(AesCryptTest, RefusesEveryChangeTheFormatAuthenticates)
{
    const QByteArray original = test::readFile(aesDataDir + QStringLiteral("v2-11.aes")); // 64 bytes of cipher text
    // The file ends with one length byte and a 32-byte HMAC. Here that gives 259 + 64 + 1 + 32 =
    // 356 bytes, with the length byte at 323.
    const int lengthByteAt = int(original.size()) - 33;
    struct Case {
        const char* field;
        int offset;
    };
    // The length byte itself is missing on purpose, since neither HMAC covers it; the offsets on
    // both sides of it are tried instead. Offsets 6 and 32 are the low bytes of the two-byte
    // extension lengths, and 162 is the low byte of the zero length that ends the list.
    const Case cases[] = {
        {"magic", 0},
        {"magic", 2},
        {"version", 3},
        {"reserved byte", 4},
        {"first extension length", 6},
        {"second extension length", 32},
        {"end of extensions", 162},
        {"IV", ivAt},
        {"IV", ivAt + 15},
        {"encrypted key block", keyBlockAt},
        {"encrypted key block", keyBlockAt + 47},
        {"header HMAC", headerMacAt},
        {"header HMAC", headerMacAt + 31},
        {"cipher text", cipherAt},
        {"cipher text", lengthByteAt - 1},
        {"final HMAC", lengthByteAt + 1},
        {"final HMAC", int(original.size()) - 1},
    };
    for (const Case& c : cases) {
        for (const char flip : {char(0x01), char(0x80)}) {
            QByteArray damaged = original;
            damaged[c.offset] = char(damaged[c.offset] ^ flip);
            EXPECT_THROW(published().decrypt(damaged), PackError) << c.field << " at " << c.offset;
        }
    }
}

TEST(AesCryptTest, RefusesEveryTruncation)
{
    for (const char* name : {"v2-0.aes", "v2-4.aes", "v2-11.aes"}) {
        const QByteArray original = test::readFile(aesDataDir + QLatin1String(name));
        // Starts at 0 and stops one short of the full size, so cuts inside every field and exactly
        // between fields are all tried.
        for (qsizetype length = 0; length < original.size(); ++length)
            EXPECT_THROW(published().decrypt(original.left(length)), PackError) << name << " cut to " << length;
    }
}

TEST(AesCryptTest, RefusesInvalidLengthBytes)
{
    QByteArray full = test::readFile(aesDataDir + QStringLiteral("v2-10.aes"));
    // The byte says how many bytes of the last block are plaintext, with 0 for a full block, so 15
    // is the highest valid value.
    for (const int value : {16, 17, 255}) {
        QByteArray damaged = full;
        damaged[damaged.size() - 33] = char(value);
        EXPECT_THROW(published().decrypt(damaged), PackError) << value;
    }
    // A length byte with no block to count in.
    const QByteArray empty = test::readFile(aesDataDir + QStringLiteral("v2-0.aes"));
    // Both values are in range by themselves. They are wrong only because this file has no cipher
    // text.
    for (const int value : {1, 15}) {
        QByteArray damaged = empty;
        damaged[damaged.size() - 33] = char(value);
        EXPECT_THROW(published().decrypt(damaged), PackError) << value;
    }
}

TEST(AesCryptTest, ErrorsSayWhatIsWrong)
{
    const QByteArray file = test::readFile(aesDataDir + QStringLiteral("v2-3.aes"));
    const auto messageOf = [](const AesCrypt& crypt, const QByteArray& bytes) {
        try {
            crypt.decrypt(bytes);
        } catch (const PackError& e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    };
    // Differs from the right password only in the case of its first letter.
    const AesCrypt wrongPassword(QStringLiteral("hello"), {});
    EXPECT_EQ(messageOf(wrongPassword, file), "Wrong password or damaged file (the header's authentication code does not match).");
    EXPECT_EQ(messageOf(published(), QByteArrayLiteral("PK\x03\x04 not encrypted")), "Not an AES Crypt file.");
    EXPECT_EQ(messageOf(published(), QByteArray()), "Not an AES Crypt file.");
    QByteArray version1 = file;
    version1[3] = 1;
    EXPECT_EQ(messageOf(published(), version1), "Unsupported AES Crypt version 1 (only version 2 is read).");
    // Byte 200 lies inside the encrypted key block (179 to 226), so magic, version and extensions
    // are whole and only the length is wrong.
    EXPECT_EQ(messageOf(published(), file.left(200)), "The encrypted file is truncated.");
    QByteArray cipher = file;
    // The header stays intact, so its HMAC matches and the error has to come from the second HMAC,
    // over the content.
    cipher[cipherAt] = char(cipher[cipherAt] ^ 1);
    EXPECT_EQ(messageOf(published(), cipher), "Damaged file (the content's authentication code does not match).");
}

// The written layout, field by field, checked with Qt's hashes and OpenSSL's AES.
QByteArray deriveKey(const QByteArray& iv, const QString& password)
{
    // The password enters the hash as UTF-16 with the low byte first: "ä" (U+00E4) gives the bytes
    // E4 00.
    QByteArray utf16;
    for (const QChar c : password)
        utf16 += char(c.unicode() & 0xff), utf16 += char(c.unicode() >> 8);
    // The IV is filled up with zeros to 32 bytes, the size of a SHA-256 digest, so each of the
    // 8192 rounds hashes input of the same length.
    QByteArray digest = iv + QByteArray(16, '\0');
    for (int i = 0; i < 8192; ++i)
        digest = QCryptographicHash::hash(digest + utf16, QCryptographicHash::Sha256);
    return digest;
}

QByteArray aesCbcDecrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& cipher)
{
    QByteArray plain(cipher.size(), '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    int finalWritten = 0;
    EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
        reinterpret_cast<const unsigned char*>(iv.constData()));
    // The format adds no padding of its own to remove; the length byte tells how much of the last
    // block counts. With padding left on, OpenSSL would check the last block for it and hold that
    // block back.
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(plain.data()), &written, reinterpret_cast<const unsigned char*>(cipher.constData()),
        int(cipher.size()));
    EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(plain.data()) + written, &finalWritten);
    EVP_CIPHER_CTX_free(context);
    return plain;
}

TEST(AesCryptTest, WritesTheVersion2LayoutFieldByField)
{
    const AesCrypt crypt(QStringLiteral("Pässwort"), QByteArrayLiteral("Velmora Touch 1.0.0"));
    for (const int length : {0, 1, 15, 16, 17, 33}) {
        // The lengths cover an empty text, a partial block, exact blocks and one byte more; 33
        // uses the whole literal.
        const QByteArray plain = QByteArray("0123456789ABCDEF0123456789ABCDEF0").left(length);
        const QByteArray file = crypt.encrypt(plain);

        // The sizes are given explicitly because these literals contain zero bytes, at which a
        // plain C string would end.
        EXPECT_EQ(file.left(5), QByteArray("AES\x02\x00", 5));
        const QByteArray createdBy = QByteArray("CREATED_BY\0Velmora Touch 1.0.0", 30);
        EXPECT_EQ(file.mid(5, 2), QByteArray("\x00\x1e", 2));
        EXPECT_EQ(file.mid(7, 30), createdBy);
        EXPECT_EQ(file.mid(37, 2), QByteArray("\x00\x80", 2));
        EXPECT_EQ(file.mid(39, 128), QByteArray(128, '\0'));
        EXPECT_EQ(file.mid(167, 2), QByteArray("\x00\x00", 2));

        const QByteArray iv = file.mid(169, 16);
        const QByteArray keyBlock = file.mid(185, 48);
        const QByteArray headerMac = file.mid(233, 32);
        // Rounds up to whole blocks: 0 stays 0, 1 and 16 give 16, 17 gives 32 and 33 gives 48.
        const qsizetype cipherSize = (length + 15) / 16 * 16;
        const QByteArray cipher = file.mid(265, cipherSize);
        ASSERT_EQ(file.size(), 265 + cipherSize + 1 + 32) << length;
        // An empty text and a full last block both store 0; the cipher text's size tells them
        // apart.
        EXPECT_EQ(int(file[265 + cipherSize]), length % 16);
        const QByteArray finalMac = file.right(32);

        const QByteArray key = deriveKey(iv, QStringLiteral("Pässwort"));
        EXPECT_EQ(headerMac, QMessageAuthenticationCode::hash(keyBlock, key, QCryptographicHash::Sha256));
        const QByteArray inner = aesCbcDecrypt(key, iv, keyBlock);
        // The 48-byte key block holds a second IV (16 bytes) and a second key (32 bytes). The
        // password's key protects only this block, while the content is encrypted and
        // authenticated with the inner pair.
        const QByteArray innerIv = inner.left(16);
        const QByteArray innerKey = inner.mid(16);
        EXPECT_EQ(finalMac, QMessageAuthenticationCode::hash(cipher, innerKey, QCryptographicHash::Sha256));
        EXPECT_EQ(aesCbcDecrypt(innerKey, innerIv, cipher).left(length), plain);

        EXPECT_EQ(crypt.decrypt(file), plain);
    }
}

TEST(AesCryptTest, EveryWriteHasItsOwnKeys)
{
    const AesCrypt crypt(QStringLiteral("Hello"), {});
    const QByteArray first = crypt.encrypt("same text");
    const QByteArray second = crypt.encrypt("same text");
    // The IV and the inner key pair must be new for each call; if they were reused, equal texts
    // would give equal files.
    EXPECT_NE(first, second);
    EXPECT_EQ(crypt.decrypt(first), crypt.decrypt(second));
}

} // namespace
} // namespace panel::detail
