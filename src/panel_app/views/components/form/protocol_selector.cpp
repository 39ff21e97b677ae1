/*
 * Offers the protocols in a captioned dropdown, with an error under it while none is chosen. The
 * constructor creates the frame and calls rebuild(), which sets the error and then the list. The
 * choice is not kept here, so the owner calls rebuild() again after a pick.
 */
#include "panel_app/views/components/form/protocol_selector.h"

#include "panel_app/domain/value/enum_labels.h"
#include "panel_app/views/components/form/labeled_dropdown.h"
#include "panel_app/views/components/form/ui_dropdown.h"

#include <QVBoxLayout>

namespace panel::detail {

ProtocolSelector::ProtocolSelector(std::function<void(Protocol)> onChanged, std::optional<Protocol> protocol, ProtocolSelectorOptions options,
    QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
{
    m_body = new LabeledDropdown(QStringLiteral("Protocol:"), true, options.boxWidget.value_or(360), LabeledDropdown::Messages::shown, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);
    rebuild(protocol, options);
}

// The options are not remembered between calls: an owner that made the selector narrower or
// disabled must pass them again, as the defaults mean 360 px and enabled.
void ProtocolSelector::rebuild(std::optional<Protocol> protocol, ProtocolSelectorOptions options)
{
    // Set only when needed: GCC 12 at -O3 takes the empty branch of a
    // conditional optional<QString> temporary for an uninitialised read.
    std::optional<QString> error;
    if (!protocol)
        error = QStringLiteral("Required.");
    // Called with an empty error too, so that a message from an earlier build does not stay once a
    // protocol is given.
    m_body->setError(error);
    const auto values = enumValues<Protocol>();
    m_body->build(UiDropdown::list<Protocol>(
        QStringLiteral("Select protocol"), QStringLiteral("No available protocols"), nullptr, protocol,
        [](const Protocol& value) { return enumLabel(value); }, QList<Protocol>(values.begin(), values.end()),
        [onChanged = m_onChanged](const Protocol& value) {
            if (onChanged)
                onChanged(value);
        },
        {.enabled = options.enabled, .maxShownItems = 7, .width = options.boxWidget.value_or(360)}));
}

} // namespace panel::detail
