// The designer's reading of a panel's datagram. Any bytes are taken as the
// socket takes them (UTF-8) and read as a description, an answer to an
// offered file, word of its arrival, or nothing; a description that reads
// gives back the same description once written as a panel writes it.
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/transmission/texts/discovery_protocol.h"
#include "panel_app/modules/transmission/texts/panel_answer.h"

#include "fuzz_input.h"

#include <cstdint>

namespace {

using namespace panel;
using fuzz::check;

void checkText(const QString& text)
{
    const std::optional<PanelAnswer> answer = PanelAnswer::parse(text);
    if (!answer)
        return;
    switch (answer->kind) {
    case PanelAnswer::Kind::info: {
        check(text.contains(DiscoveryProtocol::infoPrefix), "a description without its prefix");
        check(answer->record.has_value() != !answer->error.isEmpty(), "a description both read and refused");
        if (!answer->record)
            return;
        const QByteArray written = JsonText::dump(answer->record->toJson());
        const std::optional<PanelAnswer> again = PanelAnswer::parse(DiscoveryProtocol::infoPrefix + QString::fromUtf8(written));
        check(again && again->kind == PanelAnswer::Kind::info && again->record, "a written description does not read back");
        check(JsonText::dump(again->record->toJson()) == written, "a description changed on being read back");
        return;
    }
    case PanelAnswer::Kind::acceptStatus:
        check(text.contains(DiscoveryProtocol::acceptStatusPrefix), "an answer without its prefix");
        check(!answer->accepted || text.endsWith(DiscoveryProtocol::acceptedValue), "an acceptance without its value");
        return;
    case PanelAnswer::Kind::fileReceived:
        check(text.contains(DiscoveryProtocol::fileStatusPrefix) && text.endsWith(DiscoveryProtocol::receivedValue), "an arrival without its value");
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::utf8Text(data, size);
    checkText(text);
    // Past the prefix at once, so that the mutations work on the description.
    checkText(DiscoveryProtocol::infoPrefix + text);
    return 0;
}
