/*
 * Builds captioned rows of radio buttons, and a command format variant that sets its row in a
 * wider one beside a warning icon. The radios are created once; rebuild() then sets their marks,
 * enabled state and press actions, so it must run before a press can reach the owner. A press
 * passes on an index and leaves the marks alone until the next rebuild().
 */
#include "panel_app/views/components/form/radio_row_selector.h"

#include "panel_app/views/components/form/hint_icon.h"
#include "panel_app/views/components/form/radio_button.h"
#include "panel_app/views/components/form/ui_labeled.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace panel::detail {

namespace {

constexpr int rowWidth = 360;

} // namespace

RadioRowSelector::RadioRowSelector(const QString& caption, bool required, const QStringList& labels, const RowWrapper& wrap, QWidget* parent)
    : QWidget(parent)
{
    m_row = new QWidget;
    m_row->setObjectName(QStringLiteral("radio-row"));
    m_row->setFixedWidth(rowWidth);
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const QString& label : labels) {
        auto* radio = new RadioButton;
        radio->setObjectName(QStringLiteral("radio-") + label);
        radio->setLabel(label);
        // Ignored keeps the label's length out of the layout's reckoning, so equal stretch gives
        // equal shares: three radios get 120 px each, whatever their labels.
        radio->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        radio->setFixedHeight(radio->sizeHint().height());
        row->addWidget(radio, 1);
        m_radios << radio;
    }
    // The row has no parent at this point, so a wrapper must put it inside the widget it returns.
    m_labeled = new UiLabeled({.label = caption, .child = wrap ? wrap(m_row) : m_row, .required = required}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_labeled);
}

void RadioRowSelector::rebuild(std::optional<qsizetype> selected, bool enabled, std::function<void(qsizetype)> onPicked)
{
    // The radios' actions share one function object, so state held inside the callback is common
    // to them and not copied for each radio.
    auto shared = std::make_shared<std::function<void(qsizetype)>>(std::move(onPicked));
    for (qsizetype i = 0; i < m_radios.size(); ++i) {
        RadioButton* radio = m_radios[i];
        // An empty `selected` equals no index, so it clears the marks on the whole row.
        radio->setSelected(selected == i);
        radio->setButtonEnabled(enabled);
        radio->setPressAction([shared, i] {
            if (*shared)
                (*shared)(i);
        });
    }
}

const QString CommandFormatSelector::warning = QStringLiteral("[Warning]\n"
                                                              "1. Only TCP protocol supports switching command formats.\n"
                                                              "2. After modifying the command format here, you may need\n"
                                                              "    to carefully check each button associated with this device.");

namespace {

// The radios' row at the left of a 650 px row that ends with the warning.
QWidget* withWarning(QWidget* radios)
{
    auto* wide = new QWidget;
    wide->setFixedWidth(650);
    auto* row = new QHBoxLayout(wide);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(radios);
    // Takes the 290 px that the 360 px row leaves of the 650, less the icon's width, and so pushes
    // the icon to the right end.
    row->addStretch(1);
    row->addWidget(new HintIcon(CommandFormatSelector::warning), 0, Qt::AlignVCenter);
    return wide;
}

} // namespace

// The base constructor calls withWarning before this object is complete, which works because it is
// a free function that uses no instance member.
CommandFormatSelector::CommandFormatSelector(bool enabled, CommandFormat format, std::function<void(CommandFormat)> onChanged, QWidget* parent)
    : EnumRadioSelector(QStringLiteral("Command Format:"), false, format, std::move(onChanged), enabled, parent, withWarning)
{
}

} // namespace panel::detail
