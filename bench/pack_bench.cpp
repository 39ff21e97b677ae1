// Saving and loading a large configuration as a pack against the same work
// done with the bare libraries on the same bytes: nlohmann dump, libzip
// deflate 9 and OpenSSL's AES Crypt layers for saving; the reverse and an
// nlohmann parse for loading. The program's load goes all the way from the
// file to the configuration's records, which no bare library builds; the
// floor beneath every load is the decryption and inflation of the file.
#include "bench/ratio.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/platform/build_info.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <zip.h>

#include <cstring>
#include <random>
#include <stdexcept>

namespace {

using panel::Json;

Json byteList(std::mt19937& random, int size)
{
    Json list = Json::array();
    for (int i = 0; i < size; ++i)
        list.push_back(random() & 0xff);
    return list;
}

// About 200 pages of 10 buttons, 30 PNG icons (the other buttons name SVG
// icons) and a 2 MB background.
const Json& largeConfig()
{
    static const Json config = [] {
        std::mt19937 random(7);
        Json devices = Json::object();
        for (int d = 0; d < 20; ++d) {
            const std::string uuid = "5f0c1e2a-0000-11ee-8000-0000000000" + std::to_string(10 + d);
            devices[uuid] = {{"uuid", uuid}, {"name", "Device " + std::to_string(d)}, {"category", "other"}, {"ip", "192.168.1." + std::to_string(d)},
                {"port", 5000 + d}, {"protocol", "tcp"}, {"commandFormat", "ascii"}, {"survivalInterval", 30}, {"survivalCommand", "PING\r\n"}};
        }
        std::vector<Json> icons;
        for (int i = 0; i < 30; ++i)
            icons.push_back({{"type", "png"}, {"name", "icon" + std::to_string(i)}, {"bytes", byteList(random, 4096)}, {"color", nullptr}, {"size", 48.0}});
        const Json powerIcon = {{"type", "svg"}, {"name", "btn-power"},
            {"xml", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M11 2h2v10h-2z\"/></svg>"}, {"color", nullptr}};
        Json pages = Json::array();
        int button = 0;
        for (int p = 0; p < 200; ++p) {
            Json elements = Json::array();
            for (int e = 0; e < 10; ++e, ++button) {
                const double left = 20.0 + (e % 4) * 220.0;
                const double top = 20.0 + (e / 4) * 240.0;
                elements.push_back({{"position", {left, top, left + 200.0, top + 220.0}}, {"shape", "entire"},
                    {"button",
                        {{"type", "setAndGet"}, {"name", "Button " + std::to_string(button)}, {"device", devices.begin().key()},
                            {"setCommands", {"PWR ON\r\n", "PWR OFF\r\n"}}, {"getCommand", "PWR?\r\n"}, {"expResponses", {"ON", "OFF"}},
                            {"statusIcons", {button % 67 == 0 ? icons[button / 67] : powerIcon, nullptr}}, {"longPressInterval", 0}}}});
            }
            pages.push_back({{"friendlyName", "Room " + std::to_string(p)}, {"tab", {{"name", "Page " + std::to_string(p)}, {"icon", nullptr}}},
                {"layout", {{"elements", std::move(elements)}, {"type", "normal"}, {"sourcePerCount", 6}, {"sinkPerCount", 6},
                               {"sourceButtonCount", 0}, {"sinkButtonCount", 0}}}});
        }
        return Json{{"fileVersion", 3}, {"background", {{"imageBytes", byteList(random, 2 * 1024 * 1024)}, {"transparency", 0.6}}}, {"logo", nullptr},
            {"network", nullptr}, {"theme", nullptr}, {"pages", std::move(pages)}, {"devices", std::move(devices)}, {"stateRefreshInterval", nullptr},
            {"triggers", Json::object()}};
    }();
    return config;
}

// ---- The baseline: the same layers written directly on the libraries.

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
    cbc(1, inner + 16, inner, reinterpret_cast<const unsigned char*>(padded.constData()), int(cipherSize), reinterpret_cast<unsigned char*>(cipher.data()));
    QByteArray out = QByteArray("AES\x02\x00\x00\x00", 7);
    out.append(reinterpret_cast<const char*>(iv), 16).append(reinterpret_cast<const char*>(encryptedInner), 48);
    HMAC(EVP_sha256(), key, 32, encryptedInner, 48, mac, nullptr);
    out.append(reinterpret_cast<const char*>(mac), 32).append(cipher).append(char(plain.size() % 16));
    HMAC(EVP_sha256(), inner + 16, 32, reinterpret_cast<const unsigned char*>(cipher.constData()), size_t(cipher.size()), mac, nullptr);
    out.append(reinterpret_cast<const char*>(mac), 32);
    QFile file(path);
    check(file.open(QIODevice::WriteOnly) && file.write(out) == out.size());
}

// The entry's text: OpenSSL's decryption and libzip's inflation, the work
// no reader of a pack can skip.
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

// ---- The measured roads.

struct Folder {
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

void BM_PackSave(benchmark::State& state)
{
    const Json& config = largeConfig();
    Folder folder;
    for (auto _ : state)
        panel::detail::Pack::pack(panel::JsonText::dump(config), folder.path("save.orvane"));
}
BENCHMARK(BM_PackSave)->Unit(benchmark::kMillisecond);

void BM_RawSave(benchmark::State& state)
{
    const Json& config = largeConfig();
    Folder folder;
    for (auto _ : state)
        rawSave(config, folder.path("raw.orvane"));
}
BENCHMARK(BM_RawSave)->Unit(benchmark::kMillisecond);

void BM_PackLoad(benchmark::State& state)
{
    Folder folder;
    const QString path = folder.path("load.orvane");
    panel::detail::Pack::pack(panel::JsonText::dump(largeConfig()), path);
    // A record the readers refuse would throw out of the load's task, which
    // waitFor never sees end.
    try {
        panel::TouchConfig::fromJson(largeConfig());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        std::shared_ptr<panel::TouchConfig> loaded = QCoro::waitFor(panel::ConfigIO::loadAsInstance({.filepath = path}));
        if (!loaded || loaded->pages.size() != 200) {
            state.SkipWithError("the configuration was not read");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["file_MiB"] = double(QFile(path).size()) / (1024 * 1024);
    state.counters["text_MiB"] = double(panel::JsonText::dump(largeConfig()).size()) / (1024 * 1024);
}
BENCHMARK(BM_PackLoad)->Unit(benchmark::kMillisecond);

void BM_RawLoad(benchmark::State& state)
{
    Folder folder;
    const QString path = folder.path("load.orvane");
    panel::detail::Pack::pack(panel::JsonText::dump(largeConfig()), path);
    for (auto _ : state) {
        Json loaded = rawLoad(path);
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_RawLoad)->Unit(benchmark::kMillisecond);

void BM_RawDecryptInflate(benchmark::State& state)
{
    Folder folder;
    const QString path = folder.path("load.orvane");
    panel::detail::Pack::pack(panel::JsonText::dump(largeConfig()), path);
    for (auto _ : state) {
        std::string text = rawDecryptInflate(path);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_RawDecryptInflate)->Unit(benchmark::kMillisecond);

const panel::bench::RegisterRatio saveRatio({"pack_write", "BM_PackSave", "BM_RawSave", 1.1});
const panel::bench::RegisterRatio loadRatio({"pack_read", "BM_PackLoad", "BM_RawLoad", 1.15});
const panel::bench::RegisterRatio floorRatio({"pack_load_floor", "BM_PackLoad", "BM_RawDecryptInflate", 4});

} // namespace
