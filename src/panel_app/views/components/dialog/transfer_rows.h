#pragma once

#include <QList>
#include <QWidget>

namespace panel {

// The transfer dialog's panel list: rows of one height, each placed below
// the one before by its index, as wide as the list. A row added is placed
// alone and the list grows by its height: a box layout would place every
// row again at each one added, and a site lists a thousand of them.
class TransferRows : public QWidget {
public:
    explicit TransferRows(int rowHeight, QWidget* parent = nullptr);

    // The row becomes the list's, below the last one.
    void append(QWidget* row);
    // Takes the last row off the list; the caller disposes of it.
    QWidget* takeLast();
    qsizetype count() const { return m_rows.size(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_rowHeight;
    QList<QWidget*> m_rows;
};

// A row of the list: a flat button that highlights under the pointer and
// does nothing when pressed. It paints its highlight itself: a style sheet
// of its own would be matched anew for each of a thousand rows.
class TransferRow : public QWidget {
public:
    explicit TransferRow(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace panel
