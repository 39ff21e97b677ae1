/*
 * Builds the check functions for text fields. Each factory captures its settings by value, so the
 * returned function can outlive the call that made it, and answers with a message or none. The
 * parsing itself is left to StringExtension and subnetMask2PrefixLength.
 */
#include "panel_app/utils/helper/validators.h"

#include "panel_app/utils/extensions/string_extension.h"
#include "panel_app/utils/helper/argument_error.h"
#include "panel_app/utils/helper/subnet_mask.h"

namespace panel::Validators {

namespace {

// Blank with the same white-space set as StringExtension::strip (which also
// keeps U+FEFF out, unlike QString::trimmed), but NUL is content here.
bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (!StringExtension::isWhiteSpace(c.unicode()))
            return false;
    }
    return true;
}

} // namespace

Validator required(RequiredOptions options)
{
    return [options](const QString& text) -> std::optional<QString> {
        if (text.isEmpty() || (options.trim && isBlank(text)))
            return QStringLiteral("Required.");
        return std::nullopt;
    };
}

Validator lengthLimited(qsizetype maxLength)
{
    return [maxLength](const QString& text) -> std::optional<QString> {
        // The message gives the excess: 12 code units against a maximum of 10 read "Exceeded: 2".
        if (text.size() > maxLength)
            return QStringLiteral("Exceeded: %1").arg(text.size() - maxLength);
        return std::nullopt;
    };
}

Validator format(CommandFormat commandFormat)
{
    return [commandFormat](const QString& text) -> std::optional<QString> {
        // An empty text passes, as it parses to no bytes; refusing it is the job of required.
        if (commandFormat == CommandFormat::hex && !StringExtension::toBytes(text))
            return QStringLiteral("Invalid hex string.");
        return std::nullopt;
    };
}

Validator subnetMask()
{
    return [](const QString& text) -> std::optional<QString> {
        try {
            // Only the throw matters, not the length. Empty text fails too, having one part
            // instead of four.
            subnetMask2PrefixLength(text);
        } catch (const ArgumentError&) {
            return QStringLiteral("Invalid subnet mask format.");
        }
        return std::nullopt;
    };
}

Validator condition(bool satisfied)
{
    // The flag is fixed when the validator is made; a changed condition needs a new validator.
    return [satisfied](const QString&) -> std::optional<QString> {
        if (!satisfied)
            return QStringLiteral("Invalid template file.");
        return std::nullopt;
    };
}

} // namespace panel::Validators
