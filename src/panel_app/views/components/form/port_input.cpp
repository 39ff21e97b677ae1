#include "panel_app/views/components/form/port_input.h"

namespace panel::detail {

Validator portFormat()
{
    return [](const QString& text) -> std::optional<QString> {
        if (text.isEmpty())
            return std::nullopt;
        const QString invalid = QStringLiteral("Invalid port format.");
        // Read digit by digit: a number too long for an int must not wrap
        // round or come back as 0, which would pass.
        int value = 0;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9')
                return invalid;
            value = value * 10 + (c.unicode() - u'0');
            if (value > 65535)
                return invalid;
        }
        return std::nullopt;
    };
}

PortInput::PortInput(PortInputOptions options, QWidget* parent)
    : LabeledField(options.label,
        {.controller = options.controller,
            .hint = QStringLiteral("port"),
            .width = options.width,
            .required = true,
            .allowedCharacters = CharacterClasses::digits,
            .validators = {portFormat()}},
        options.onValidate, parent)
{
}

} // namespace panel::detail
