/*
 * Lays out one form field: a star column at the left, then a caption row with the control beneath
 * it. The constructor builds the star and the caption even when they are hidden or empty, so the
 * later setters only change text, visibility or height. The trailing view goes through setTrailing
 * both at construction and on later changes, so one place handles its replacement.
 */
#include "panel_app/views/components/form/ui_labeled.h"

#include "panel_app/platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace panel {

UiLabeled::UiLabeled(UiLabeledOptions options, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The column keeps its 10 px while the star is hidden, so switching the required mark never
    // shifts the caption or the control.
    auto* starColumn = new QWidget(this);
    starColumn->setFixedWidth(10);
    m_star = new QLabel(QStringLiteral("*"), starColumn);
    m_star->setObjectName(QStringLiteral("labeled-star"));
    m_star->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: bold;").arg(Theme::errorTextCss()));
    m_star->move(0, 5);
    m_star->setVisible(options.required);
    row->addWidget(starColumn, 0);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row->addLayout(column, 1);

    m_captionRow = new QWidget(this);
    m_captionRow->setFixedWidth(static_cast<int>(std::lround(options.width.value_or(360))));
    auto* captionLayout = new QHBoxLayout(m_captionRow);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    captionLayout->setSpacing(0);
    m_caption = new QLabel(options.label, m_captionRow);
    m_caption->setObjectName(QStringLiteral("labeled-caption"));
    m_caption->setStyleSheet(QStringLiteral("color: #F2F2F2; font-size: 15px;"));
    captionLayout->addWidget(m_caption, 0, Qt::AlignLeft | Qt::AlignVCenter);
    captionLayout->addStretch(1);
    column->addWidget(m_captionRow, 0, Qt::AlignLeft);
    column->addSpacing(5);

    m_child = options.child;
    if (m_child)
        column->addWidget(m_child, 0, Qt::AlignLeft);
    column->addSpacing(20);

    setTrailing(options.trailing);
}

QString UiLabeled::label() const
{
    return m_caption->text();
}

void UiLabeled::setLabel(const QString& label)
{
    m_caption->setText(label);
}

void UiLabeled::setRequired(bool required)
{
    m_star->setVisible(required);
}

int UiLabeled::captionHeight() const
{
    // The hint comes from the row's layout, not from its minimum height, so a height set by
    // setCaptionMinimumHeight doesn't feed back into it.
    return m_captionRow->sizeHint().height();
}

void UiLabeled::setCaptionMinimumHeight(int height)
{
    m_captionRow->setMinimumHeight(height);
}

void UiLabeled::setTrailing(QWidget* trailing)
{
    // Without this check, setting the current view again would delete it and then add a dangling
    // pointer.
    if (m_trailing == trailing)
        return;
    delete m_trailing;
    m_trailing = trailing;
    if (m_trailing)
        static_cast<QHBoxLayout*>(m_captionRow->layout())->addWidget(m_trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace panel
