#include "bench/raw_pack.h"

#include "panel_app/platform/core/build_info.h"

#include <QByteArray>
#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <zip.h>

#include <cstring>
#include <stdexcept>

namespace panel::bench {

namespace {

void check(bool ok)
{
    if (!ok)
        throw std::runtime_error("baseline library call failed");
}

QByteArray passwordUtf16()
{
    QByteArray out;
    for (const char c : panel::BuildInfo::packPassword())
        out.append(c).append('\0');
    return out;
}

void deriveKey(const unsigned char* iv, const QByteArray& password, unsigned char* key)
{
    std::memset(key, 0, 32);
    std::memcpy(key, iv, 16);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    for (int i = 0; i < 8192; ++i) {
        check(EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1 && EVP_DigestUpdate(context, key, 32) == 1
            && EVP_DigestUpdate(context, password.constData(), size_t(password.size())) == 1 && EVP_DigestFinal_ex(context, key, nullptr) == 1);
    }
    EVP_MD_CTX_free(context);
}

void cbc(int encrypt, const unsigned char* key, const unsigned char* iv, const unsigned char* in, int size, unsigned char* out)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    check(EVP_CipherInit_ex(context, EVP_aes_256_cbc(), nullptr, key, iv, encrypt) == 1 && EVP_CIPHER_CTX_set_padding(context, 0) == 1
        && EVP_CipherUpdate(context, out, &written, in, size) == 1 && EVP_CipherFinal_ex(context, out + written, &written) == 1);
    EVP_CIPHER_CTX_free(context);
}

QByteArray rawZip(const std::string& text)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_source_keep(target);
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
    unsigned char iv[16], inner[48], key[32], encryptedInner[48], mac[32];
    check(RAND_bytes(iv, 16) == 1 && RAND_bytes(inner, 48) == 1);
    deriveKey(iv, passwordUtf16(), key);
    cbc(1, key, iv, inner, 48, encryptedInner);
    const qsizetype cipherSize = (plain.size() + 15) / 16 * 16;
    QByteArray padded = plain;
    padded.resize(cipherSize, '\0');
    QByteArray cipher(cipherSize, Qt::Uninitialized);
    cbc(1, inner + 16, inner, reinterpret_cast<const unsigned char*>(padded.constData()), int(cipherSize),
        reinterpret_cast<unsigned char*>(cipher.data()));
    QByteArray out = QByteArray("AES\x02\x00\x00\x00", 7);
    out.append(reinterpret_cast<const char*>(iv), 16).append(reinterpret_cast<const char*>(encryptedInner), 48);
    HMAC(EVP_sha256(), key, 32, encryptedInner, 48, mac, nullptr);
    out.append(reinterpret_cast<const char*>(mac), 32).append(cipher).append(char(plain.size() % 16));
    HMAC(EVP_sha256(), inner + 16, 32, reinterpret_cast<const unsigned char*>(cipher.constData()), size_t(cipher.size()), mac, nullptr);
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
    qsizetype pos = 5;
    for (qsizetype length = 1; length != 0; pos += length)
        length = (qsizetype(bytes[pos]) << 8 | bytes[pos + 1]), pos += 2;
    const unsigned char* iv = bytes + pos;
    const unsigned char* encryptedInner = iv + 16;
    const unsigned char* cipher = iv + 96;
    const qsizetype cipherSize = data.size() - pos - 96 - 33;
    unsigned char key[32], inner[48], mac[32];
    deriveKey(iv, passwordUtf16(), key);
    HMAC(EVP_sha256(), key, 32, encryptedInner, 48, mac, nullptr);
    check(CRYPTO_memcmp(mac, encryptedInner + 48, 32) == 0);
    cbc(0, key, iv, encryptedInner, 48, inner);
    HMAC(EVP_sha256(), inner + 16, 32, cipher, size_t(cipherSize), mac, nullptr);
    check(CRYPTO_memcmp(mac, cipher + cipherSize + 1, 32) == 0);
    QByteArray plain(cipherSize, Qt::Uninitialized);
    cbc(0, inner + 16, inner, cipher, int(cipherSize), reinterpret_cast<unsigned char*>(plain.data()));
    if (const int last = cipher[cipherSize])
        plain.truncate(cipherSize - 16 + last);

    zip_error_t error;
    zip_error_init(&error);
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

Json rawLoad(const QString& path)
{
    return Json::parse(rawDecryptInflate(path));
}

} // namespace panel::bench
