// Writes the seed files that only the program's own writers can make: a
// configuration with every kind of page, button, device and trigger as
// JSON, as the pack's zip archive and as a whole pack.
//   fuzz_make_seeds CORPUS_DIR
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/color_preset.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/layout_preset.h"
#include "panel_app/domain/svg_touch_icon.h"
#include "panel_app/domain/theme_preset.h"
#include "panel_app/domain/trigger/trigger.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/modules/io/pack_archive.h"
#include "panel_app/platform/core/build_info.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace panel;

namespace {

// The three sample devices differ only in name, protocol, command format and port. Category, the
// loopback address and the login are the same for each, so a test of those fields needs a change
// here.
TouchDevice device(const char* name, Protocol protocol, CommandFormat format, int port)
{
    return TouchDevice({
        .name = QString::fromUtf8(name),
        .category = DeviceCategory::matrix,
        .ip = QStringLiteral("127.0.0.1"),
        .port = port,
        .protocol = protocol,
        .commandFormat = format,
        .username = QStringLiteral("admin"),
        .password = QStringLiteral("admin"),
    });
}

// Builds from the bottom up, because buttons and the trigger refer to devices by uuid: the devices
// come first, then the two layouts with their buttons, the trigger, and last the pages that hold
// the layouts.
std::shared_ptr<TouchConfig> sampleConfig()
{
    OrderedMap<TouchDevice> devices;
    for (const TouchDevice& d : {device("Projector", Protocol::telnet, CommandFormat::ascii, 23),
             device("Matrix", Protocol::tcp, CommandFormat::ascii, 4001), device("Lights", Protocol::udp, CommandFormat::hex, 5000)})
        devices.insert(d.uuid, d);
    // The code below picks devices by position, so the keys have to come in the order of
    // insertion: ids[0] is Projector, ids[1] Matrix, ids[2] Lights. A device added in front of
    // these would shift every reference.
    const QStringList ids = devices.keys();

    auto grid = LayoutPreset::uniform2x2();
    // The three lists run in parallel, one entry per device: the ASCII Projector gets "PWR 1\r"
    // with delay 0, and the HEX Lights get "01 FF" with delay 2. A command has to suit the format
    // of the device at its index.
    grid->elements[0]->button = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = QStringLiteral("On"),
        .devices = {ids[0], ids[2]},
        .commands = {QStringLiteral("PWR 1\r"), QStringLiteral("01 FF")},
        .delayTimes = {0, 2}});
    grid->elements[1]->button = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = ids[0],
        .name = QStringLiteral("Lamp"),
        .message = QStringLiteral("$GO1 h"),
        .commands = {QStringLiteral("LAMP?")}});
    // Index i ties a set command to its expected response, icon and delay: "FRZ 1" goes with "1",
    // the Pause icon and 0, while "FRZ 0" goes with "0", no icon and 1. The nullopt holds the
    // second place, so that the seed has a state with an icon and one without.
    grid->elements[2]->button = std::make_shared<SetAndGetTouchButton>(SetAndGetTouchButton::Options{.device = ids[0],
        .name = QStringLiteral("Freeze"),
        .setCommands = {QStringLiteral("FRZ 1"), QStringLiteral("FRZ 0")},
        .getCommand = QStringLiteral("FRZ?"),
        .expResponses = {QStringLiteral("1"), QStringLiteral("0")},
        .statusIcons = {SvgTouchIcon(QStringLiteral("Pause"), QStringLiteral("<svg viewBox=\"0 0 24 24\"/>")), std::nullopt},
        .delayTimes = {0, 1}});

    auto slide = LayoutPreset::uniform2xN();
    // The preset's own elements go, so that the layout holds just the source and the sink appended
    // below.
    slide->elements.clear();
    auto source = std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.name = QStringLiteral("Laptop"),
        .value = QStringLiteral("1"),
        .color = ColorPreset::find(QStringLiteral("Blue"))});
    auto sink = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.name = QStringLiteral("Screen"),
        .device = ids[1],
        .getCommand = QStringLiteral("GET 1"),
        .expResponse = QStringLiteral("$SRC"),
        .setCommand = QStringLiteral("SET $SRC 1")});
    slide->elements << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = {94.0, 98.0, 314.0, 176.0}, .button = source});
    slide->elements << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.position = {350.0, 98.0, 570.0, 176.0}, .button = sink});
    // Set by hand to match the elements appended above, one source and one sink; adding another
    // button means raising its count too.
    slide->sourceButtonCount = 1;
    slide->sinkButtonCount = 1;
    slide->sourcePerCount = 4;

    OrderedMap<std::shared_ptr<Trigger>> triggers;
    auto trigger = std::make_shared<Trigger>(Trigger::Options{.name = QStringLiteral("Door"),
        .ip = QStringLiteral("127.0.0.1"),
        .port = 9000,
        .command = QStringLiteral("OPEN"),
        .protocol = Protocol::udp,
        .deviceCommandList = {{.device = ids[0], .command = QStringLiteral("PWR 1"), .desc = QStringLiteral("on"), .delayTime = 2}}});
    triggers.insert(trigger->uuid, trigger);

    // One name serves as both the page's friendly name and its tab's name.
    const auto page = [](const char* name, std::shared_ptr<TouchLayout> layout) {
        return std::make_shared<TouchPage>(TouchPage::Options{
            .friendlyName = QString::fromUtf8(name),
            .tab = std::make_shared<TouchTab>(TouchTab{.name = QString::fromUtf8(name)}),
            .layout = std::move(layout),
        });
    };
    // The image and logo are raw bytes with explicit lengths, and neither is valid UTF-8, so the
    // seed also covers how binary fields are carried in JSON text.
    return std::make_shared<TouchConfig>(TouchConfig::Options{
        .devices = devices,
        .theme = ThemePreset::find(QStringLiteral("Blue")),
        .background = TouchBackground{.imageBytes = QByteArray("\xff\xd8\xff", 3), .transparency = 0.3},
        .logo = QByteArray("\x89PNG", 4),
        .network
        = TouchNetwork{.mode = IpMode::static_, .ip = QStringLiteral("10.0.0.50"), .prefixLength = 24, .gateway = QStringLiteral("10.0.0.1")},
        .pages = {page("Control", grid), page("Matrix", slide), page("Wide", LayoutPreset::uniform3x4()), page("Mixed", LayoutPreset::specific4x3())},
        .stateRefreshInterval = 15,
        .triggers = triggers,
    });
}

// Replaces an existing file, but QFile creates no folders, so the parent must exist. A failed open
// or short write ends the program with status 1; seeds already written stay.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "Can't write %s\n", qPrintable(path));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    // Dumped once and reused, so all four seeds carry the same JSON text, bare or wrapped.
    const QByteArray json = JsonText::dump(sampleConfig()->toJson());
    write(corpus.filePath(QStringLiteral("config_reader/sample-v3.json")), json);
    write(corpus.filePath(QStringLiteral("page_views/sample-v3.json")), json);
    write(corpus.filePath(QStringLiteral("pack_archive/sample-v3.zip")), detail::PackArchive::create(BuildInfo::packEntryName(), json));
    // Pack::pack takes the path and produces the file itself, so this seed doesn't pass through
    // write() and its error exit.
    detail::Pack::pack(json, corpus.filePath(QStringLiteral("aes_crypt/sample-v3.vmt")));
    return 0;
}
