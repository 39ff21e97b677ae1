/*
 * Stands a dropdown under a caption and keeps that one dropdown through later builds. The
 * constructor makes only the caption and an empty grid, so dropdown() is null until the first
 * build() creates it; later calls hand it a new description.
 */
#include "panel_app/views/components/form/labeled_dropdown.h"

#include "panel_app/views/components/form/ui_labeled.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace panel::detail {

LabeledDropdown::LabeledDropdown(const QString& caption, bool required, qreal width, Messages messages, QWidget* parent)
    : QWidget(parent)
    , m_messages(messages)
{
    m_body = new QWidget;
    auto* grid = new QGridLayout(m_body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_labeled = new UiLabeled({.label = caption, .child = m_body, .width = width, .required = required}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_labeled);
}

void LabeledDropdown::build(DropdownDescription description)
{
    // The description gets the address of m_error and not a copy, so setError() works on the same
    // object. With Messages::none the caller's error field is left untouched.
    if (m_messages == Messages::shown)
        description.error = &m_error;
    if (m_dropdown) {
        m_dropdown->setDescription(std::move(description));
        return;
    }
    m_dropdown = new Dropdown(std::move(description));
    static_cast<QGridLayout*>(m_body->layout())->addWidget(m_dropdown, 0, 0, Qt::AlignLeft | Qt::AlignTop);
}

} // namespace panel::detail
