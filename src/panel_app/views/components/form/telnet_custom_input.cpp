/*
 * Lays out two equally wide labeled inputs in one row, each bound to its own controller, with an
 * optional caller-supplied widget after them.
 */
#include "panel_app/views/components/form/telnet_custom_input.h"

#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/ui_labeled.h"

#include <QHBoxLayout>

namespace panel::detail {

namespace {

constexpr qreal fieldWidth = 175;

} // namespace

TelnetCustomInput::TelnetCustomInput(TelnetCustomInputOptions options, QWidget* parent)
    : QWidget(parent)
{
    // The two fields take 2 * 175 = 350 px, which leaves 62 px of the row for the trailing widget.
    setFixedWidth(412);
    // Each input reports under its own controller, which lets the validation handler tell the two
    // apart.
    m_echo = new UiInput({.controller = options.echoController,
        .width = fieldWidth,
        .required = true,
        .padding = QMargins(8, 0, 8, 0),
        .onError = reportTo(options.onValidate, options.echoController)});
    m_value = new UiInput({.controller = options.valueController,
        .width = fieldWidth,
        .obscure = options.obscureValue,
        .padding = QMargins(8, 0, 8, 0),
        .onError = reportTo(options.onValidate, options.valueController)});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new UiLabeled({.label = options.echoLabel + QLatin1Char(':'), .child = m_echo, .width = fieldWidth, .required = true}), 0,
        Qt::AlignTop);
    row->addWidget(new UiLabeled({.label = options.valueLabel + QLatin1Char(':'), .child = m_value, .width = fieldWidth}), 0, Qt::AlignTop);
    // The layout makes the trailing widget a child of this row, so it is deleted with the row.
    if (options.trailing)
        row->addWidget(options.trailing, 0, Qt::AlignTop);
    row->addStretch(1);
}

} // namespace panel::detail
