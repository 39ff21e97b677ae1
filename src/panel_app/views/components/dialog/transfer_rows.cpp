#include "panel_app/views/components/dialog/transfer_rows.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>

namespace panel {

TransferRows::TransferRows(int rowHeight, QWidget* parent)
    : QWidget(parent)
    , m_rowHeight(rowHeight)
{
}

void TransferRows::append(QWidget* row)
{
    row->setParent(this);
    row->setGeometry(0, static_cast<int>(m_rows.size()) * m_rowHeight, width(), m_rowHeight);
    m_rows << row;
    row->show();
    // The scroll area takes the new height at its next layout, once for every row of the turn.
    updateGeometry();
}

QWidget* TransferRows::takeLast()
{
    if (m_rows.isEmpty())
        return nullptr;
    QWidget* row = m_rows.takeLast();
    row->hide();
    updateGeometry();
    return row;
}

QSize TransferRows::sizeHint() const
{
    return {0, static_cast<int>(m_rows.size()) * m_rowHeight};
}

QSize TransferRows::minimumSizeHint() const
{
    return sizeHint();
}

void TransferRows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only a change of width moves anything: a row's place is its index.
    if (event->size().width() == event->oldSize().width())
        return;
    for (QWidget* row : m_rows)
        row->resize(width(), m_rowHeight);
}

TransferRow::TransferRow(QWidget* parent)
    : QWidget(parent)
{
}

bool TransferRow::event(QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
        update();
    return QWidget::event(event);
}

void TransferRow::paintEvent(QPaintEvent*)
{
    if (!underMouse())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 255, 20));
}

} // namespace panel
