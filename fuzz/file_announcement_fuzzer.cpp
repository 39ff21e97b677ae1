// The reading of an offered file's name and size, on any text the panel
// could hold (the bytes as UTF-16 code units, lone surrogates too, and as
// UTF-8): what is taken is one file's base name with the configuration
// extension and a size in range, and the offer written from it reads the same.
#include "panel_app/modules/transmission/discovery_protocol.h"
#include "panel_app/modules/transmission/touch_file_announcement.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace panel;

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

void checkText(const QString& text)
{
    QString why;
    const std::optional<TouchFileAnnouncement> offer = TouchFileAnnouncement::parse(text, &why);
    if (!offer) {
        check(!why.isEmpty(), "a refusal without its reason");
        return;
    }
    check(!offer->name.isEmpty() && offer->name != QLatin1String(".") && offer->name != QLatin1String(".."), "no file named");
    check(!offer->name.contains(QLatin1Char('/')) && !offer->name.contains(QLatin1Char('\\')), "a folder named");
    check(offer->name.endsWith(DiscoveryProtocol::fileExtension), "another kind of file");
    check(offer->size >= 1 && offer->size <= TouchFileAnnouncement::maxSize, "a size out of range");
    const std::optional<TouchFileAnnouncement> again = TouchFileAnnouncement::parse(offer->toText());
    check(again && again->name == offer->name && again->size == offer->size, "the written offer reads otherwise");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString units(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        units[static_cast<qsizetype>(i / 2)] = QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    checkText(DiscoveryProtocol::fileNamePrefix + units);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkText(text);
    checkText(DiscoveryProtocol::fileNamePrefix + text);
    return 0;
}
