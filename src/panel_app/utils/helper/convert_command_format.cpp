#include "panel_app/utils/helper/convert_command_format.h"

#include "panel_app/utils/extensions/int_extension.h"
#include "panel_app/utils/extensions/string_extension.h"

#include <QStringDecoder>
#include <QStringList>

namespace panel {

QString convertCommandFormat(CommandFormat format, const QString& text)
{
    switch (format) {
    case CommandFormat::hex: {
        QStringList pairs;
        for (const char byte : text.toUtf8())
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
