// The configuration reader: JSON text as a pack holds it, checked and
// upgraded to the newest file version, then built into the records. Any
// text is refused with JsonReadError or FileVersionError or gives a
// configuration; a configuration read back from what it writes writes the
// same again, so saving never changes or loses what was read.
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/compatibility/config_file_version_convertor.h"
#include "panel_app/modules/io/config_io.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::shared_ptr<panel::TouchConfig> config;
    try {
        panel::Json value = panel::JsonText::parse(text);
        panel::ConfigIO::upgrade(value, QStringLiteral("/fuzz/input.vmt"));
        config = panel::TouchConfig::fromJson(value);
    } catch (const panel::JsonReadError&) {
        return 0;
    } catch (const panel::FileVersionError&) {
        return 0;
    }
    if (!config)
        std::abort();

    const QByteArray written = panel::JsonText::dump(config->toJson());
    std::shared_ptr<panel::TouchConfig> reread;
    try {
        panel::Json value = panel::JsonText::parse(written);
        panel::ConfigIO::upgrade(value, QStringLiteral("/fuzz/written.vmt"));
        reread = panel::TouchConfig::fromJson(value);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "A written configuration can't be read back: %s\n%s\n", e.what(), written.constData());
        std::abort();
    }
    const QByteArray rewritten = panel::JsonText::dump(reread->toJson());
    if (rewritten != written) {
        std::fprintf(stderr, "A configuration changed on being read back:\n%s\n%s\n", written.constData(), rewritten.constData());
        std::abort();
    }
    return 0;
}
