/*
 * Places two labels side by side without a layout: a new status text or a resize runs the
 * placement again, while a new progress text leaves the geometry alone, since the progress starts
 * where the status ends.
 */
#include "panel_app/views/components/dialog/transfer_status_cell.h"

#include <QLabel>

#include <algorithm>

namespace panel {

TransferStatusCell::TransferStatusCell(QLabel* status, QLabel* progress, int gap)
    : m_status(status)
    , m_progress(progress)
    , m_gap(gap)
{
    m_status->setParent(this);
    m_progress->setParent(this);
}

void TransferStatusCell::setStatus(const QString& text)
{
    m_status->setText(text);
    place();
}

void TransferStatusCell::setProgress(const QString& text)
{
    m_progress->setText(text);
}

void TransferStatusCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void TransferStatusCell::place()
{
    // The size the status's text takes in its style.
    m_status->ensurePolished();
    // A long status is cut at the cell's edge: width 120, gap 8 and a hint of 150 give a status of
    // 120, and a progress at 128 with width 0.
    const int statusWidth = std::min(m_status->sizeHint().width(), width());
    const int progressLeft = statusWidth + m_gap;
    m_status->setFixedSize(statusWidth, height());
    m_status->move(0, 0);
    m_progress->setFixedSize(std::max(0, width() - progressLeft), height());
    m_progress->move(progressLeft, 0);
}

} // namespace panel
