#include "panel_app/views/components/form/address_input.h"

#include "panel_app/utils/helper/ipv4_address.h"
#include "panel_app/utils/helper/validators.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/ui_labeled.h"

#include <QVBoxLayout>

namespace panel::detail {

namespace {

Validator addressRule()
{
    return [](const QString& text) -> std::optional<QString> {
        if (Ipv4Address::isValid(text))
            return std::nullopt;
        return QStringLiteral("Invalid address format.");
    };
}

} // namespace

AddressInput::AddressInput(AddressInputOptions options, QWidget* parent)
    : QWidget(parent)
{
    m_input = new UiInput({.controller = options.controller,
        .hint = QStringLiteral("xxx.xxx.xxx.xxx"),
        .width = options.width,
        .required = true,
        .allowedCharacters = CharacterClasses::digitsAndDots,
        .padding = QMargins(8, 0, 8, 0),
        .validators = {options.subnetMask ? Validators::subnetMask() : addressRule()},
        .onError = reportTo(options.onValidate, options.controller)});
    m_labeled = new UiLabeled({.label = options.label, .child = m_input, .width = options.width, .required = true}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_labeled);
}

} // namespace panel::detail
