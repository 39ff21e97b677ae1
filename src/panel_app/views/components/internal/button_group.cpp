/*
 * Builds the cancel and submit buttons and centres them between two equal stretches. An optional
 * wrapper may put the submit button into another view, which then takes its place in the row.
 */
#include "panel_app/views/components/internal/button_group.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/others/ui_button.h"

#include <QHBoxLayout>

namespace panel::detail {

ButtonGroup::ButtonGroup(ButtonGroupOptions options, QWidget* parent)
    : QWidget(parent)
{
    ButtonBase* cancel = UiButton::primary(std::move(options.onCancel), options.cancelLabel.value_or(QStringLiteral("Cancel")),
        {.key = QStringLiteral("editor-cancel")});
    m_submit = UiButton::submit(std::move(options.onSubmit), options.submitLabel.value_or(QStringLiteral("Save")),
        {.enabled = options.submitEnabled.value_or(true), .key = QStringLiteral("editor-submit")});
    // Only the view shown in the row changes; m_submit keeps pointing at the button itself, so
    // setSubmitEnabled reaches it inside a wrapper too.
    QWidget* shownSubmit = m_submit;
    if (options.submitWrapper) {
        // The wrapper runs before the button is in a layout, so it is free to reparent it.
        if (QWidget* wrapped = options.submitWrapper(this, m_submit))
            shownSubmit = wrapped;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(30);
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(shownSubmit);
    row->addStretch(1);
    // A wrapper that did not take the button leaves it to be deleted here.
    if (shownSubmit != m_submit && !m_submit->parent())
        m_submit->setParent(this);
}

void ButtonGroup::setSubmitEnabled(bool enabled)
{
    m_submit->setButtonEnabled(enabled);
}

} // namespace panel::detail
