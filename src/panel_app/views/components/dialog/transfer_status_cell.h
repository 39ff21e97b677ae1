#pragma once

#include <QWidget>

class QLabel;

namespace panel {

// The Status cell of a transfer row: the panel's status and, on the same
// line after it, the latest upload's progress. The cell places both labels
// itself, each of a fixed size, as a row layout would (the status as wide
// as its text, the progress in what remains): a change of text then
// repaints its label alone, and lays out and recomputes nothing around it.
// Hundreds of rows change their progress in the same moment at a site's
// upgrade.
class TransferStatusCell : public QWidget {
public:
    // The labels become the cell's; `gap` lies between the two texts.
    TransferStatusCell(QLabel* status, QLabel* progress, int gap);

    void setStatus(const QString& text);
    void setProgress(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QLabel* m_status;
    QLabel* m_progress;
    int m_gap;
};

} // namespace panel
