// The AES Crypt layer of a pack: any bytes are refused with PackError or
// decrypt; any content survives encryption and decryption unchanged.
#include "panel_app/modules/io/aes_crypt.h"
#include "panel_app/modules/io/pack_error.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The password of the published test files, so that the seed corpus
// reaches the decryption itself.
const panel::detail::AesCrypt& crypt()
{
    static const panel::detail::AesCrypt instance(QStringLiteral("Hello"), QByteArrayLiteral("fuzz"));
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const QByteArray plain = crypt().decrypt(input);
        // A file that decrypts is a whole number of blocks plus the format's framing.
        if (plain.size() > input.size())
            std::abort();
    } catch (const panel::PackError&) {
    }
    // Encryption pays the key derivation twice: keep it to short contents.
    if (size <= 256 && crypt().decrypt(crypt().encrypt(input)) != input)
        std::abort();
    return 0;
}
