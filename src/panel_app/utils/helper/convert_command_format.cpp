#include "panel_app/utils/helper/convert_command_format.h"

#include "panel_app/utils/extensions/int_extension.h"
#include "panel_app/utils/extensions/string_extension.h"

#include <QStringDecoder>
#include <QStringList>

namespace panel {

namespace {

// UTF-8 of a text whose unpaired surrogates (possible in a QString) become
// U+FFFD: QString::toUtf8 would send them as "?", a real character.
QByteArray utf8Of(const QString& text)
{
    QString sound;
    sound.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            sound += c;
            sound += text[++i];
        } else if (c.isSurrogate()) {
            sound += QChar(QChar::ReplacementCharacter);
        } else {
            sound += c;
        }
    }
    return sound.toUtf8();
}

} // namespace

QString convertCommandFormat(CommandFormat format, const QString& text)
{
    switch (format) {
    case CommandFormat::hex: {
        QStringList pairs;
        for (const char byte : utf8Of(text))
            pairs << IntExtension::toByteString(static_cast<unsigned char>(byte));
        return pairs.join(QLatin1Char(' '));
    }
    case CommandFormat::ascii:
        if (const std::optional<QByteArray> bytes = StringExtension::toBytes(text)) {
            // A leading byte-order mark is part of the command, and a cut-off
            // sequence at the end is malformed, not pending.
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
            return decoder.decode(*bytes);
        }
        return QString();
    }
    return text;
}

} // namespace panel
