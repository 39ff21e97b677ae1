/*
 * Sets up the base field as a required input for dotted addresses that takes digits and dots. A
 * subnet mask is checked by the shared validator, any other address by addressRule().
 */
#include "panel_app/views/components/form/address_input.h"

#include "panel_app/utils/helper/ipv4_address.h"
#include "panel_app/utils/helper/validators.h"

namespace panel::detail {

namespace {

Validator addressRule()
{
    // The character filter still lets "1..2" through, so the whole text is judged; no value means
    // it passes.
    return [](const QString& text) -> std::optional<QString> {
        if (Ipv4Address::isValid(text))
            return std::nullopt;
        return QStringLiteral("Invalid address format.");
    };
}

} // namespace

AddressInput::AddressInput(AddressInputOptions options, QWidget* parent)
    : LabeledField(options.label,
        {.controller = options.controller,
            .hint = QStringLiteral("xxx.xxx.xxx.xxx"),
            .width = options.width,
            .required = true,
            .allowedCharacters = CharacterClasses::digitsAndDots,
            .validators = {options.subnetMask ? Validators::subnetMask() : addressRule()}},
        options.onValidate, parent)
{
}

} // namespace panel::detail
