/*
 * Builds the program's settings from environment variables, each with a fallback, and keeps one
 * process-wide copy. Values pass through environment(), which trims them and treats blank text as
 * unset; a port or address that fails its check is reported on the console and the fallback stays.
 * The first current() reads the environment, and later changes to it show only after reload().
 */
#include "panel_app/platform/settings.h"

#include "panel_app/platform/core/console.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QStandardPaths>

namespace panel {

namespace {

std::optional<QString> environment(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    const QString value = qEnvironmentVariable(name).trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

void warnIgnored(const char* name, const QString& value, const char* why)
{
    Console::writeLine(QStringLiteral("Ignoring %1=`%2`: %3.").arg(QLatin1String(name), value, QLatin1String(why)));
}

std::uint16_t port(const char* name, std::uint16_t fallback)
{
    const auto text = environment(name);
    if (!text)
        return fallback;
    bool ok = false;
    const uint value = text->toUInt(&ok);
    // `80x` fails to parse, while `70000` parses but is out of range; the cast below would turn it
    // into 4464.
    if (!ok || value == 0 || value > 65535) {
        warnIgnored(name, *text, "not a port from 1 to 65535");
        return fallback;
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<QString> firstNonLoopbackIpv4()
{
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        // With several networks the first match in Qt's order is taken; VELMORA_PANEL_IP selects
        // another.
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return std::nullopt;
}

bool isIpv4(const QString& text)
{
    QHostAddress address;
    // setAddress() accepts IPv6 text too, hence the protocol test.
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol;
}

Settings& stored()
{
    static Settings settings = Settings::fromEnvironment();
    return settings;
}

} // namespace

Settings Settings::fromEnvironment()
{
    Settings s;
    s.panelRole = environment("VELMORA_ROLE").value_or(QString()).compare(QLatin1String("panel"), Qt::CaseInsensitive) == 0;

    s.dataDir = environment("VELMORA_DATA_DIR").value_or(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    if (const auto dirs = environment("VELMORA_STORAGE_DIRS"))
        s.storageDirs = dirs->split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Tested after the split because a value such as `:` is set but yields no folders.
    if (s.storageDirs.isEmpty())
        s.storageDirs = {s.dataDir + QStringLiteral("/storage/emulated/0")};

    if (const auto ip = environment("VELMORA_PANEL_IP")) {
        if (isIpv4(*ip))
            s.panelIp = *ip;
        else
            warnIgnored("VELMORA_PANEL_IP", *ip, "not an IPv4 address");
    }
    // Also runs after a rejected VELMORA_PANEL_IP; the address stays empty when the machine has no
    // suitable one.
    if (!s.panelIp)
        s.panelIp = firstNonLoopbackIpv4();

    s.panelUdpPort = port("VELMORA_PANEL_UDP_PORT", s.panelUdpPort);
    s.designerUdpPort = port("VELMORA_DESIGNER_UDP_PORT", s.designerUdpPort);
    s.transferPort = port("VELMORA_TRANSFER_PORT", s.transferPort);

    if (const auto broadcast = environment("VELMORA_BROADCAST")) {
        if (isIpv4(*broadcast))
            s.broadcastAddress = *broadcast;
        else
            warnIgnored("VELMORA_BROADCAST", *broadcast, "not an IPv4 address");
    }
    return s;
}

const Settings& Settings::current()
{
    return stored();
}

void Settings::reload()
{
    // Assigns into the same object, so references obtained from current() stay valid and see the
    // new values.
    stored() = fromEnvironment();
}

} // namespace panel
