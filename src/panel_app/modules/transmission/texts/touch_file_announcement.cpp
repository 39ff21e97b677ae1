/*
 * Builds the text of a file offer and reads one back. The reading cuts out the name and checks it
 * before it looks at the size; the first check that fails ends it through refuse, which passes on
 * the reason and returns none. Folders in the offered name are dropped before the checks, so they
 * never reach the result.
 */
#include "panel_app/modules/transmission/texts/touch_file_announcement.h"

#include "panel_app/modules/io/pack_file_name.h"
#include "panel_app/modules/transmission/texts/discovery_protocol.h"

#include <QRegularExpression>

#include <algorithm>

namespace panel {

namespace {

std::optional<TouchFileAnnouncement> refuse(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

QString lastComponent(const QString& name)
{
    // The split gives at least one part even for an empty name, so constLast is valid; a name
    // ending in a separator gives an empty part.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return name.split(separators).constLast();
}

bool hasControlCharacter(const QString& text)
{
    // Format characters are refused too: they are invisible, and some reverse the direction in
    // which a name is shown.
    return std::any_of(text.cbegin(), text.cend(),
        [](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
}

bool isDecimal(const QString& text)
{
    // The empty check is needed because all_of is true for an empty text; digits of other scripts
    // don't count.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString TouchFileAnnouncement::toText() const
{
    return DiscoveryProtocol::fileNamePrefix + name + QLatin1Char('_') + QString::number(size);
}

std::optional<TouchFileAnnouncement> TouchFileAnnouncement::parse(const QString& text, QString* why)
{
    const qsizetype prefixAt = text.indexOf(DiscoveryProtocol::fileNamePrefix);
    if (prefixAt < 0)
        return refuse(why, QStringLiteral("not an announcement"));
    const QString rest = text.mid(prefixAt + DiscoveryProtocol::fileNamePrefix.size());
    const qsizetype extensionAt = rest.indexOf(DiscoveryProtocol::fileExtension);
    if (extensionAt < 0)
        return refuse(why, QStringLiteral("the name lacks `%1`").arg(DiscoveryProtocol::fileExtension));
    // For "a/b.orvane_120" the extension is at 3 and nameEnd is 10: the name is "b.orvane" and the
    // size text, from 11, is "120".
    const qsizetype nameEnd = extensionAt + DiscoveryProtocol::fileExtension.size();
    const QString name = lastComponent(rest.left(nameEnd));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return refuse(why, QStringLiteral("the name is empty"));
    if (name.toUtf8().size() > maxNameBytes)
        return refuse(why, QStringLiteral("the name is longer than %1 bytes").arg(maxNameBytes));
    if (hasControlCharacter(name))
        return refuse(why, QStringLiteral("the name holds a control character"));
    if (!name.contains(DiscoveryProtocol::fileExtension))
        return refuse(why, QStringLiteral("the name lacks `%1`").arg(DiscoveryProtocol::fileExtension));
    // Stored under it, the file would never run.
    if (!PackFileName::isChoosable(name))
        return refuse(why, QStringLiteral("the panel never runs a file whose name begins with `._`"));

    const QString sizeText = rest.mid(nameEnd + 1);
    // Twelve digits at most always fit a qint64, so toLongLong below can't overflow; leading zeros
    // count towards the twelve.
    if (!isDecimal(sizeText) || sizeText.size() > 12)
        return refuse(why, QStringLiteral("the size is not a decimal number"));
    const qint64 size = sizeText.toLongLong();
    if (size < 1 || size > maxSize)
        return refuse(why, QStringLiteral("the size %1 is out of range").arg(sizeText));
    return TouchFileAnnouncement{name, size};
}

} // namespace panel
