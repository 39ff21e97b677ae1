/*
 * Lays out a caption and a fixed-width input side by side, with a stretch at the right that takes
 * the spare width and a gap below the row.
 */
#include "panel_app/views/components/form/name_hor_input.h"

#include "panel_app/views/components/form/ui_input.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace panel::detail {

NameHorInput::NameHorInput(NameHorInputOptions options, QWidget* parent)
    : QWidget(parent)
{
    m_input = new UiInput({.controller = options.controller,
        .hint = options.hint,
        .width = 210,
        .editable = options.editable,
        .allowedCharacters = CharacterClasses::digitsAndDots,
        .padding = QMargins(8, 0, 8, 0)});

    auto* column = new QVBoxLayout(this);
    // Without explicit zeros the layouts would add the style's default margins and spacing, and
    // the sums below would no longer hold.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* caption = new QLabel(options.label);
    caption->setObjectName(QStringLiteral("labeled-caption"));
    caption->setStyleSheet(QStringLiteral("color: #F2F2F2; font-size: 15px;"));
    // The caption area is 150 wide; a caption wider than its part of it
    // moves the field right rather than being cut.
    caption->setMinimumWidth(150 - 10 - 10);
    // 10 + 130 + 10 makes up the 150, so the field starts at x = 150 after a short caption; a
    // caption 170 px wide moves it to 190.
    row->addSpacing(10);
    row->addWidget(caption, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    row->addWidget(m_input, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    column->addSpacing(20);
}

} // namespace panel::detail
