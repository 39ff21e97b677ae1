#pragma once

#include <QPointer>
#include <QWidget>

namespace panel::detail {

// The paged body of a list dialog: the table on page 0 and an editor on
// page 1, side by side, moved by the program only (no swiping). A switch
// slides to the page in 200 ms on a linear curve.
class TwoPageView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal offset READ offset WRITE setOffset)
public:
    explicit TwoPageView(QWidget* table, QWidget* parent = nullptr);

    QWidget* table() const { return m_table; }
    // The view shown on page 1 (null when none).
    QWidget* editor() const { return m_editor; }
    // Places a new editor on page 1; the old one is deleted.
    void setEditor(QWidget* editor);

    int currentIndex() const { return m_index; }
    void moveTo(int index);

    qreal offset() const { return m_offset; }
    void setOffset(qreal offset);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QWidget* m_table;
    QPointer<QWidget> m_editor;
    int m_index = 0;
    qreal m_offset = 0; // 0 shows the table, 1 the editor
};

} // namespace panel::detail
