/*
 * Writes a JSON configuration as a one-entry zip inside an AES Crypt container and reads it back
 * with direct library calls. Saving dumps the text, deflates it and encrypts it under a random
 * inner key, itself encrypted under a key derived from the password. Reading checks each MAC
 * before decrypting what it covers, inflates the entry, cuts the byte lists out of its text and
 * parses the rest. The two fetched algorithms are the only state shared between calls. A failure
 * seen by check() throws std::runtime_error, a passed bound std::length_error.
 */
#include "bench/raw_pack.h"

#include "panel_app/platform/core/build_info.h"

#include <QByteArray>
#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace panel::bench {

namespace {

// Unlike assert, this still evaluates its argument in a release build, which matters because the
// library calls themselves are written inside it.
void check(bool ok)
{
    if (!ok)
        throw std::runtime_error("baseline library call failed");
}

// Puts a zero byte after each character, which makes little-endian UTF-16 of ASCII text: "ab"
// becomes 61 00 62 00.
QByteArray passwordUtf16()
{
    QByteArray out;
    for (const char c : panel::BuildInfo::packPassword())
        out.append(c).append('\0');
    return out;
}

// The algorithms fetched from the provider once, as any program that reads
// more than one key does: given EVP_sha256() or EVP_aes_256_cbc(), every
// initialisation would look them up again.
struct Algorithms {
    const EVP_MD* digest;
    const EVP_CIPHER* cipher;
};

Algorithms algorithms()
{
    // Initialised on the first call and held until the process ends, so callers must not free the
    // pointers.
    static EVP_MD* const digest = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    check(digest && cipher);
    return {digest, cipher};
}

// Hashes the 32-byte key followed by the password 8192 times, each digest becoming the key of the
// next round. The round count and the order of the two updates are part of the format: change
// either and existing packs no longer open.
void deriveKey(const unsigned char* iv, const QByteArray& password, unsigned char* key, const EVP_MD* digest)
{
    // The first round starts from the 16 bytes of the IV followed by 16 zero bytes.
    std::memset(key, 0, 32);
    std::memcpy(key, iv, 16);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    for (int i = 0; i < 8192; ++i) {
        check(EVP_DigestInit_ex(context, digest, nullptr) == 1 && EVP_DigestUpdate(context, key, 32) == 1
            && EVP_DigestUpdate(context, password.constData(), size_t(password.size())) == 1 && EVP_DigestFinal_ex(context, key, nullptr) == 1);
    }
    EVP_MD_CTX_free(context);
}

// Encrypts when `encrypt` is 1 and decrypts when it is 0. Padding is off, so `size` must be a
// multiple of 16, or the final call fails and check() throws; `out` receives exactly `size` bytes.
void cbc(const EVP_CIPHER* cipher, int encrypt, const unsigned char* key, const unsigned char* iv, const unsigned char* in, int size,
    unsigned char* out)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    check(EVP_CipherInit_ex(context, cipher, nullptr, key, iv, encrypt) == 1 && EVP_CIPHER_CTX_set_padding(context, 0) == 1
        && EVP_CipherUpdate(context, out, &written, in, size) == 1 && EVP_CipherFinal_ex(context, out + written, &written) == 1);
    EVP_CIPHER_CTX_free(context);
}

QByteArray rawZip(const std::string& text)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error);
    // zip_close() gives up the archive's reference to the buffer. This extra one keeps the
    // finished zip readable afterwards, until zip_source_free() below.
    zip_source_keep(target);
    // With 0 as the last argument libzip neither copies nor frees the text, which must therefore
    // live until zip_close() has compressed it.
    zip_source_t* entry = zip_source_buffer(archive, text.data(), text.size(), 0);
    const zip_int64_t index = zip_file_add(archive, panel::BuildInfo::packEntryName().toUtf8().constData(), entry, 0);
    check(index >= 0 && zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) == 0 && zip_close(archive) == 0);
    zip_stat_t stat;
    check(zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0);
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    check(zip_source_read(target, bytes.data(), stat.size) == zip_int64_t(stat.size));
    zip_source_close(target);
    zip_source_free(target);
    return bytes;
}

} // namespace

void rawSave(const Json& config, const QString& path)
{
    const std::string text = config.dump();
    const QByteArray plain = rawZip(text);
    // `inner` holds the IV of the content in its first 16 bytes and the content's key in the other
    // 32.
    unsigned char iv[16], inner[48], key[32], encryptedInner[48], mac[32];
    check(RAND_bytes(iv, 16) == 1 && RAND_bytes(inner, 48) == 1);
    const Algorithms fetched = algorithms();
    deriveKey(iv, passwordUtf16(), key, fetched.digest);
    cbc(fetched.cipher, 1, key, iv, inner, 48, encryptedInner);
    // Rounded up to whole blocks: 100 bytes take 112, while 96 stay 96 and get no extra block.
    const qsizetype cipherSize = (plain.size() + 15) / 16 * 16;
    QByteArray padded = plain;
    padded.resize(cipherSize, '\0');
    QByteArray cipher(cipherSize, Qt::Uninitialized);
    cbc(fetched.cipher, 1, inner + 16, inner, reinterpret_cast<const unsigned char*>(padded.constData()), int(cipherSize),
        reinterpret_cast<unsigned char*>(cipher.data()));
    // The length is given because the literal holds zero bytes, at which a plain conversion would
    // stop. The last two are a zero extension length, which ends the reader's loop over extensions
    // at once.
    QByteArray out = QByteArray("AES\x02\x00\x00\x00", 7);
    out.append(reinterpret_cast<const char*>(iv), 16).append(reinterpret_cast<const char*>(encryptedInner), 48);
    HMAC(fetched.digest, key, 32, encryptedInner, 48, mac, nullptr);
    // The last block's count of real bytes follows the content, so that the reader can drop the
    // zero fill: 100 % 16 stores 4, and a full last block stores 0.
    out.append(reinterpret_cast<const char*>(mac), 32).append(cipher).append(char(plain.size() % 16));
    HMAC(fetched.digest, inner + 16, 32, reinterpret_cast<const unsigned char*>(cipher.constData()), size_t(cipher.size()), mac, nullptr);
    out.append(reinterpret_cast<const char*>(mac), 32);
    QFile file(path);
    check(file.open(QIODevice::WriteOnly) && file.write(out) == out.size());
}

std::string rawDecryptInflate(const QString& path)
{
    QFile file(path);
    check(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    // Extensions start at byte 5, each with a two-byte big-endian length before its data. `length`
    // starts at 1 only to enter the loop; a zero length ends it with `pos` on the IV, which is 7
    // in a pack from rawSave().
    qsizetype pos = 5;
    for (qsizetype length = 1; length != 0; pos += length)
        length = (qsizetype(bytes[pos]) << 8 | bytes[pos + 1]), pos += 2;
    const unsigned char* iv = bytes + pos;
    const unsigned char* encryptedInner = iv + 16;
    // The 96 bytes are the IV (16), the encrypted inner keys (48) and their MAC (32). The 33 taken
    // off below are the size byte and the content's MAC: a file of 248 bytes with `pos` at 7
    // leaves 112 of content.
    const unsigned char* cipher = iv + 96;
    const qsizetype cipherSize = data.size() - pos - 96 - 33;
    unsigned char key[32], inner[48], mac[32];
    const Algorithms fetched = algorithms();
    deriveKey(iv, passwordUtf16(), key, fetched.digest);
    HMAC(fetched.digest, key, 32, encryptedInner, 48, mac, nullptr);
    // A wrong password gives another key and so another MAC, and stops here before anything is
    // decrypted.
    check(CRYPTO_memcmp(mac, encryptedInner + 48, 32) == 0);
    cbc(fetched.cipher, 0, key, iv, encryptedInner, 48, inner);
    HMAC(fetched.digest, inner + 16, 32, cipher, size_t(cipherSize), mac, nullptr);
    check(CRYPTO_memcmp(mac, cipher + cipherSize + 1, 32) == 0);
    QByteArray plain(cipherSize, Qt::Uninitialized);
    cbc(fetched.cipher, 0, inner + 16, inner, cipher, int(cipherSize), reinterpret_cast<unsigned char*>(plain.data()));
    // With 112 bytes of content and a stored 4, 112 - 16 + 4 leaves 100. A stored 0 means the last
    // block is full and nothing is cut.
    if (const int last = cipher[cipherSize])
        plain.truncate(cipherSize - 16 + last);

    zip_error_t error;
    zip_error_init(&error);
    // The source reads from `plain` without a copy, so `plain` must stay unchanged until
    // zip_discard().
    zip_source_t* source = zip_source_buffer_create(plain.constData(), zip_uint64_t(plain.size()), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_stat_t stat;
    check(archive && zip_stat_index(archive, 0, 0, &stat) == 0);
    std::string text(stat.size, '\0');
    zip_file_t* entry = zip_fopen_index(archive, 0, 0);
    check(zip_fread(entry, text.data(), stat.size) == zip_int64_t(stat.size) && zip_fclose(entry) == 0);
    zip_discard(archive);
    return text;
}

namespace {

// The text with its byte lists taken out by a plain pass: a list under a
// byte list key that holds integers 0 to 255 only is written as null, its
// bytes kept; any other value there stays as it is. One entry for every
// byte list key, in the order of the text, as the parser meets them.
struct ByteListsApart {
    std::string text;
    std::vector<std::optional<std::vector<std::uint8_t>>> lists;
};

// The bytes of the list whose '[' is at `open`, and the place of its ']'.
std::optional<std::pair<std::vector<std::uint8_t>, size_t>> byteListAt(const std::string& text, size_t open)
{
    std::vector<std::uint8_t> bytes;
    size_t at = open + 1;
    const auto skipSpace = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
            ++at;
    };
    skipSpace();
    // An empty list is taken here, since the loop below demands a number first. It gives an empty
    // byte vector, which is not the same as no result.
    if (at < text.size() && text[at] == ']')
        return std::pair(std::move(bytes), at);
    for (;;) {
        skipSpace();
        unsigned value = 0;
        const size_t digits = at;
        // At most four digits are read, enough to see that a number is too large without `value`
        // overflowing on a long one.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - digits < 4)
            value = value * 10 + unsigned(text[at++] - '0');
        // A leading zero, as in 007, is not valid JSON: the list stays in the text for the parser
        // to refuse.
        if (at == digits || value > 255 || (at - digits > 1 && text[digits] == '0'))
            return std::nullopt;
        bytes.push_back(std::uint8_t(value));
        skipSpace();
        if (at >= text.size())
            return std::nullopt;
        if (text[at] == ']')
            return std::pair(std::move(bytes), at);
        // A fraction or exponent is refused here too: in 1.5 the '.' stands where a comma must.
        if (text[at++] != ',')
            return std::nullopt;
    }
}

ByteListsApart byteListsApart(const std::string& text)
{
    ByteListsApart apart;
    apart.text.reserve(text.size());
    size_t copied = 0;
    size_t stringStart = 0;
    size_t stringEnd = 0;
    bool inString = false;
    bool afterByteListKey = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote doesn't end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"') {
                inString = false;
                stringEnd = i;
            }
            continue;
        }
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        if (c == ':') {
            // Outside a string a colon follows only a key, so the last string read is that key,
            // taken without its quotes.
            afterByteListKey = JsonText::isByteListKey(std::string_view(text).substr(stringStart + 1, stringEnd - stringStart - 1));
            if (afterByteListKey)
                apart.lists.emplace_back();
            continue;
        }
        if (afterByteListKey && c == '[') {
            // With k as a byte list key, {"k":[1,2],"n":3} becomes {"k":null,"n":3}. Copying
            // resumes after the ']', and so does the scan. A refused list keeps its empty entry,
            // and its text is scanned like any other.
            if (auto list = byteListAt(text, i)) {
                apart.text.append(text, copied, i - copied).append("null");
                apart.lists.back() = std::move(list->first);
                copied = list->second + 1;
                i = list->second;
            }
        }
        afterByteListKey = false;
        if (c == '"') {
            inString = true;
            stringStart = i;
        }
    }
    apart.text.append(text, copied, std::string::npos);
    return apart;
}

// nlohmann's parse of the text without its byte lists, with a callback that
// keeps to the reading bounds and puts each byte list back as one binary
// value. An event's depth is how many containers are open around it: a
// container's start and end one less than its keys and members.
template<typename Tree>
Tree boundedParse(const std::string& text)
{
    using Event = nlohmann::detail::parse_event_t;
    ByteListsApart apart = byteListsApart(text);
    size_t nextList = 0;
    std::optional<std::vector<std::uint8_t>> byteList;
    qsizetype values = 0;
    // entries[d] counts the members of the container now open at depth d. In [[1,2],[3]] the inner
    // lists bring entries[1] to 2, while entries[2] reaches 2, is zeroed when the second list
    // starts and ends at 1.
    std::vector<qsizetype> entries(JsonText::maxDepth + 2, 0);
    const auto counted = [&](int depth) {
        // The root has depth 0 and is no container's entry, so it counts only as a value. A byte
        // list counts as the one null that replaced it, however long it is.
        if (++values > JsonText::maxValues || (depth > 0 && ++entries[size_t(depth)] > JsonText::maxEntries))
            throw std::length_error("past the reading bounds");
    };
    const typename Tree::parser_callback_t callback = [&](int depth, Event event, Tree& parsed) {
        switch (event) {
        case Event::key:
            // byteListsApart() added an entry for each such key, even where the value was no byte
            // list, so taking one per key keeps the two in step.
            if (JsonText::isByteListKey(parsed.template get_ref<const std::string&>()))
                byteList = std::move(apart.lists.at(nextList++));
            else
                byteList.reset();
            return true;
        case Event::object_start:
        case Event::array_start:
            if (depth >= JsonText::maxDepth)
                throw std::length_error("past the reading depth");
            counted(depth);
            entries[size_t(depth) + 1] = 0;
            byteList.reset();
            return true;
        case Event::value:
            counted(depth);
            // Only a null that replaced a list finds bytes here; a null from the original text has
            // an empty entry and stays null.
            if (byteList)
                parsed = Tree::binary(std::move(*byteList));
            // A moved-from optional still counts as filled. Without the reset, in [{"k":[1]},5]
            // the 5 would be replaced by a binary value as well.
            byteList.reset();
            return true;
        // The end of a container needs no work, because its counter is zeroed when the next one at
        // that depth starts.
        default:
            return true;
        }
    };
    return Tree::parse(apart.text, callback);
}

} // namespace

Json rawRead(const QString& path)
{
    return boundedParse<Json>(rawDecryptInflate(path));
}

nlohmann::json rawReadKeyed(const QString& path)
{
    return boundedParse<nlohmann::json>(rawDecryptInflate(path));
}

} // namespace panel::bench
