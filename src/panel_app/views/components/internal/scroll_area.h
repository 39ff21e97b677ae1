#pragma once

#include <QScrollArea>
#include <QSize>

namespace panel {

// Shows a child at a fixed design size: centred while the space is large
// enough, scrolling (with 5 px of room on the scrolling sides) along each
// direction in which it is not. The child never changes its size. The
// scroll bars lie over the content instead of taking room from it, so a
// space exactly as large as the design size shows no scroll bar at all.
class ScrollArea : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int scrollInset = 5;

    // Gives `area` the program's own scroll bars: thin, in white at 35 %,
    // without arrow buttons, shown only while there is something to scroll.
    static void useThinBars(QAbstractScrollArea* area);
    // Lays `area`'s scroll bars over its content instead of beside it, so
    // that a bar that comes does not narrow the view and move what it shows.
    static void laysBarsOver(QAbstractScrollArea* area);

    enum class Scrolling { none, vertical, horizontal, both };

    ScrollArea(QWidget* child, QSize size, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    Scrolling scrolling() const { return m_scrolling; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QWidget* m_child;
    QSize m_size;
    Scrolling m_scrolling = Scrolling::none;
};

} // namespace panel
