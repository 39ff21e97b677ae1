// The zip layer of a pack and the JSON text inside it, read as the
// configuration loader reads a decrypted pack: any bytes are refused with
// PackError or JsonReadError, never beyond the size limit.
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/pack_archive.h"
#include "panel_app/modules/io/pack_error.h"
#include "panel_app/platform/core/build_info.h"

#include <cstdint>
#include <cstdlib>

namespace {
// Small, so that archives claiming or inflating to more are refused quickly.
constexpr qint64 maxEntrySize = 1024 * 1024;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray archive = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const QString entryName = panel::BuildInfo::packEntryName();
    try {
        const QByteArray content = panel::detail::PackArchive::extract(archive, entryName, maxEntrySize);
        if (content.size() > maxEntrySize)
            std::abort();
        panel::JsonText::parse(QString::fromUtf8(content).toUtf8());
    } catch (const panel::PackError&) {
    } catch (const panel::JsonReadError&) {
    }
    return 0;
}
