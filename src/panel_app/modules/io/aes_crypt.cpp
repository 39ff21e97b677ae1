/*
 * Encrypts and decrypts whole byte arrays in memory with OpenSSL, under a password that the
 * constructor converts once and the destructor wipes. encrypt draws fresh IVs and an inner key,
 * writes the header and extensions, then the encrypted inner key block and the encrypted content,
 * each authenticated by an HMAC written after it. decrypt walks the same layout in the same order
 * and checks each HMAC before it decrypts the bytes that HMAC covers. Both get the outer key from
 * deriveKey and run their ciphers through cbc; a library failure surfaces as a PackError from
 * failCrypto.
 */
#include "panel_app/modules/io/aes_crypt.h"

#include "panel_app/modules/io/pack_error.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <cstring>
#include <limits>
#include <memory>

namespace panel::detail {

namespace {

constexpr int blockSize = 16;
constexpr int keySize = 32;
constexpr int macSize = 32;
constexpr int keyBlockSize = blockSize + keySize; // inner IV and key, encrypted
constexpr int emptyExtensionSize = 128;           // reserved by the format for later use

using Key = std::array<unsigned char, keySize>;
using Mac = std::array<unsigned char, macSize>;

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

[[noreturn]] void failCrypto(const char* what)
{
    throw PackError(QStringLiteral("Encryption library failure (%1).").arg(QLatin1String(what)));
}

// Fetched once for the whole program: given the library's built-in
// EVP_sha256() or EVP_aes_256_cbc(), every initialisation looks the
// algorithm up in the provider's store again, which is half the cost of the
// 8,192 digest rounds of a key. Kept until the program ends (freeing them
// from a static destructor could run after the library's own clean-up).
const EVP_MD* sha256()
{
    // Initialised once, even with several threads calling. A failed fetch leaves null here for
    // good, so later calls throw too instead of trying again.
    static EVP_MD* const digest = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
    if (!digest)
        failCrypto("digest");
    return digest;
}

const EVP_CIPHER* aes256Cbc()
{
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    if (!cipher)
        failCrypto("AES");
    return cipher;
}

// Key material on the stack, wiped when it goes out of scope.
template<size_t N>
struct Wiped {
    // Starts as zeros, which encrypt relies on for the fill of a short last block.
    std::array<unsigned char, N> bytes{};
    ~Wiped() { OPENSSL_cleanse(bytes.data(), N); }
    unsigned char* data() { return bytes.data(); }
};
using WipedKey = Wiped<keySize>;

void deriveKey(const unsigned char* iv, const QByteArray& password, WipedKey& out)
{
    Key& key = out.bytes;
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context)
        failCrypto("digest");
    const EVP_MD* digest = sha256();
    key.fill(0);
    // The first round hashes the 16 bytes of the IV followed by 16 zero bytes, then the password.
    std::memcpy(key.data(), iv, blockSize);
    // Each round replaces the key with the digest of the old key and the password. Writing the
    // result over the input works because the digest has already absorbed it by the time
    // EVP_DigestFinal_ex runs.
    for (int round = 0; round < AesCrypt::kdfRounds; ++round) {
        unsigned int length = 0;
        if (EVP_DigestInit_ex(context.get(), digest, nullptr) != 1 || EVP_DigestUpdate(context.get(), key.data(), key.size()) != 1
            || EVP_DigestUpdate(context.get(), password.constData(), static_cast<size_t>(password.size())) != 1
            || EVP_DigestFinal_ex(context.get(), key.data(), &length) != 1)
            failCrypto("digest");
    }
}

Mac hmac(const unsigned char* key, const unsigned char* data, qsizetype size)
{
    Mac mac{};
    unsigned int length = 0;
    if (!HMAC(sha256(), key, keySize, data, static_cast<size_t>(size), mac.data(), &length) || length != macSize)
        failCrypto("HMAC");
    return mac;
}

// AES-256-CBC over whole blocks: the format carries its own length byte, so
// OpenSSL's padding stays off. `tail`, when given, is one more block after `in`.
void cbc(bool encrypt, const unsigned char* key, const unsigned char* iv, const unsigned char* in, qsizetype size, unsigned char* out,
    const unsigned char* tail = nullptr)
{
    const qsizetype total = size + (tail ? blockSize : 0);
    // Empty content has no blocks: nothing is written, and `out` may point to an empty buffer.
    if (total == 0)
        return;
    // OpenSSL takes lengths as int; past this limit the casts below would cut the size.
    if (total > std::numeric_limits<int>::max())
        failCrypto("AES input too large");
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    int written = 0;
    int tailWritten = 0;
    int finalWritten = 0;
    // The steps run in this order and stop at the first failure. Content shorter than one block
    // arrives with size 0 and only a tail, so the first update is skipped. With padding off, the
    // final call fails on a partial block, and the sum check confirms that exactly `total` bytes
    // came out.
    if (!context || EVP_CipherInit_ex(context.get(), aes256Cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1
        || (size > 0 && EVP_CipherUpdate(context.get(), out, &written, in, static_cast<int>(size)) != 1)
        || (tail && EVP_CipherUpdate(context.get(), out + written, &tailWritten, tail, blockSize) != 1)
        || EVP_CipherFinal_ex(context.get(), out + written + tailWritten, &finalWritten) != 1 || written + tailWritten + finalWritten != total)
        failCrypto("AES");
}

void appendBigEndian16(QByteArray& out, int value)
{
    // High byte first, so 128 becomes 00 80. Only the low 16 bits are kept.
    out.append(static_cast<char>((value >> 8) & 0xff));
    out.append(static_cast<char>(value & 0xff));
}

} // namespace

AesCrypt::AesCrypt(const QString& password, const QByteArray& createdBy)
    : m_createdBy(createdBy)
{
    // UTF-16LE whatever the host's byte order.
    m_password.reserve(password.size() * 2);
    // The space reserved above holds two bytes per character, so the appends don't move the buffer
    // and leave no stale copy of the password behind. "A" (U+0041) becomes 41 00.
    for (const QChar c : password) {
        m_password.append(static_cast<char>(c.unicode() & 0xff));
        m_password.append(static_cast<char>(c.unicode() >> 8));
    }
}

AesCrypt::~AesCrypt()
{
    // Unlike a plain memset before the buffer is released, this call isn't optimised away.
    OPENSSL_cleanse(m_password.data(), static_cast<size_t>(m_password.size()));
}

QByteArray AesCrypt::encrypt(const QByteArray& plain) const
{
    unsigned char outerIv[blockSize];
    Wiped<keyBlockSize> inner; // inner IV, then inner key
    if (RAND_bytes(outerIv, blockSize) != 1 || RAND_bytes(inner.data(), keyBlockSize) != 1)
        failCrypto("random bytes");
    const unsigned char* innerIv = inner.data();
    const unsigned char* innerKey = inner.data() + blockSize;

    const QByteArray createdByExtension = QByteArrayLiteral("CREATED_BY") + '\0' + m_createdBy;
    // Rounded up to whole blocks: 20 bytes give (20 + 15) / 16 * 16 = 32, and 32 bytes stay 32.
    const qsizetype cipherSize = (plain.size() + blockSize - 1) / blockSize * blockSize;

    QByteArray out;
    // The terms follow the order of the appends below. With an empty creator name and 20 bytes of
    // content the result is 311 bytes long.
    out.reserve(5 + 2 + createdByExtension.size() + 2 + emptyExtensionSize + 2 + blockSize + keyBlockSize + macSize + cipherSize + 1 + macSize);
    out.append("AES", 3);
    out.append(char(2)); // version
    out.append(char(0)); // reserved
    appendBigEndian16(out, static_cast<int>(createdByExtension.size()));
    out.append(createdByExtension);
    appendBigEndian16(out, emptyExtensionSize);
    out.append(QByteArray(emptyExtensionSize, '\0'));
    appendBigEndian16(out, 0); // end of the extensions
    out.append(reinterpret_cast<const char*>(outerIv), blockSize);

    WipedKey outerKey;
    // The outer IV serves twice: as the start of the key derivation and as the CBC IV of the inner
    // block. It is written in clear because decrypt needs it before it has any key.
    deriveKey(outerIv, m_password, outerKey);
    unsigned char encryptedInner[keyBlockSize];
    cbc(true, outerKey.data(), outerIv, inner.data(), keyBlockSize, encryptedInner);
    const Mac headerMac = hmac(outerKey.data(), encryptedInner, keyBlockSize);
    out.append(reinterpret_cast<const char*>(encryptedInner), keyBlockSize);
    out.append(reinterpret_cast<const char*>(headerMac.data()), macSize);

    // A short last block is filled with zeros; the length byte says how much of it counts.
    const qsizetype wholeSize = plain.size() / blockSize * blockSize;
    // For 20 bytes, wholeSize is 16 and the remaining 4 bytes go here, followed by 12 zeros.
    // Content that ends on a block boundary needs no extra block.
    Wiped<blockSize> lastBlock;
    const bool shortLast = wholeSize < plain.size();
    if (shortLast)
        std::memcpy(lastBlock.data(), plain.constData() + wholeSize, static_cast<size_t>(plain.size() - wholeSize));
    const qsizetype cipherStart = out.size();
    out.resize(cipherStart + cipherSize);
    // Taken after the resize, which may move the buffer, and last used before the appends that
    // follow.
    auto* cipher = reinterpret_cast<unsigned char*>(out.data() + cipherStart);
    cbc(true, innerKey, innerIv, bytes(plain), wholeSize, cipher, shortLast ? lastBlock.data() : nullptr);
    const Mac contentMac = hmac(innerKey, cipher, cipherSize);
    // 20 bytes store 4. A full last block stores 0, as empty content does; decrypt tells the two
    // apart by the cipher size.
    out.append(static_cast<char>(plain.size() % blockSize));
    out.append(reinterpret_cast<const char*>(contentMac.data()), macSize);

    return out;
}

QByteArray AesCrypt::decrypt(const QByteArray& file) const
{
    const unsigned char* data = bytes(file);
    const qsizetype size = file.size();
    const auto truncated = [] { return PackError(QStringLiteral("The encrypted file is truncated.")); };

    // From here on, each length is checked before the bytes it covers are read, so a short file
    // throws instead of being read past its end.
    if (size < 3 || std::memcmp(data, "AES", 3) != 0)
        throw PackError(QStringLiteral("Not an AES Crypt file."));
    if (size < 5)
        throw truncated();
    if (data[3] != 2)
        throw PackError(QStringLiteral("Unsupported AES Crypt version %1 (only version 2 is read).").arg(int(data[3])));
    if (data[4] != 0)
        throw PackError(QStringLiteral("Damaged AES Crypt header (reserved byte)."));

    // The extensions are skipped; version 2 does not authenticate them.
    qsizetype pos = 5;
    for (;;) {
        if (size - pos < 2)
            throw truncated();
        // The bytes are unsigned, so 00 80 reads as 128 with no sign extension. A length of zero
        // ends the list.
        const qsizetype length = (qsizetype(data[pos]) << 8) | data[pos + 1];
        pos += 2;
        if (length == 0)
            break;
        if (size - pos < length)
            throw truncated();
        pos += length;
    }

    // 129 bytes is the least that can follow the extensions, with no content at all; it also keeps
    // cipherSize below from going negative.
    if (size - pos < blockSize + keyBlockSize + macSize + 1 + macSize)
        throw truncated();
    const unsigned char* outerIv = data + pos;
    const unsigned char* encryptedInner = outerIv + blockSize;
    const unsigned char* headerMac = encryptedInner + keyBlockSize;
    pos += blockSize + keyBlockSize + macSize;
    // The format stores no content size, so it is what remains between the header and the trailing
    // 33 bytes. In a 311-byte file with content starting at 246, that is 311 - 246 - 1 - 32 = 32.
    const qsizetype cipherSize = size - pos - 1 - macSize;
    if (cipherSize % blockSize != 0)
        throw PackError(QStringLiteral("The encrypted file is truncated or damaged (its content is not a whole number of blocks)."));
    const unsigned char* cipher = data + pos;
    const int lastBlockLength = cipher[cipherSize];
    const unsigned char* contentMac = cipher + cipherSize + 1;

    WipedKey outerKey;
    deriveKey(outerIv, m_password, outerKey);
    // The code is keyed by the derived key, so a wrong password shows here, before anything is
    // decrypted. CRYPTO_memcmp takes the same time wherever the first difference lies.
    if (CRYPTO_memcmp(hmac(outerKey.data(), encryptedInner, keyBlockSize).data(), headerMac, macSize) != 0)
        throw PackError(QStringLiteral("Wrong password or damaged file (the header's authentication code does not match)."));
    Wiped<keyBlockSize> inner; // inner IV, then inner key
    cbc(false, outerKey.data(), outerIv, encryptedInner, keyBlockSize, inner.data());
    const unsigned char* innerIv = inner.data();
    const unsigned char* innerKey = inner.data() + blockSize;

    if (CRYPTO_memcmp(hmac(innerKey, cipher, cipherSize).data(), contentMac, macSize) != 0)
        throw PackError(QStringLiteral("Damaged file (the content's authentication code does not match)."));
    // Without this check, an empty content with a length byte of 4 would be truncated to 0 - 16 +
    // 4 = -12 bytes.
    if (lastBlockLength >= blockSize || (cipherSize == 0 && lastBlockLength != 0))
        throw PackError(QStringLiteral("Damaged file (invalid length of the last block)."));

    // Left uninitialised because cbc either fills every byte or throws.
    QByteArray plain(cipherSize, Qt::Uninitialized);
    cbc(false, innerKey, innerIv, cipher, cipherSize, reinterpret_cast<unsigned char*>(plain.data()));
    // 32 decrypted bytes with a length byte of 4 leave 32 - 16 + 4 = 20. Zero means that the last
    // block counts whole.
    if (lastBlockLength != 0)
        plain.truncate(cipherSize - blockSize + lastBlockLength);
    return plain;
}

} // namespace panel::detail
