#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>

class QPropertyAnimation;

namespace panel {

class ButtonBase;

// A strip of pages shown one at a time, side by side, changed by swiping,
// by the previous and next arrows at its sides or by setCurrentIndex. It
// neither loops nor pages by itself. Round dots under the pages show where
// the strip stands. Pages are added once; the carousel owns them.
class Carousel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal offset READ offset WRITE setOffset)
public:
    static constexpr std::chrono::milliseconds pageChange{300};
    static constexpr int dotSize = 8;
    static constexpr int dotGap = 8;
    static constexpr int dotsTop = 5;
    static constexpr int dotsSide = 10;
    static constexpr int arrowWidth = 30;

    explicit Carousel(QWidget* parent = nullptr);

    void addPage(QWidget* page);
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    QWidget* page(int index) const;
    int currentIndex() const { return m_index; }

    // Jumps (no animation) or eases to `index`, kept within the pages. Only
    // the user's changes (swipe, arrows) tell `indexChanged`.
    void setCurrentIndex(int index, bool animated = false);

    // Lets a swipe that starts on `child` (a cell of a page) move the strip;
    // `swipeStarted` tells it that its press is taken over.
    void watchSwipes(QWidget* child);

    ButtonBase* previousArrow() const { return m_previous; }
    ButtonBase* nextArrow() const { return m_next; }
    // The rectangle of the pages (the carousel less its dots row).
    QRect pagesRect() const;

    qreal offset() const { return m_offset; }
    void setOffset(qreal offset);

Q_SIGNALS:
    void indexChanged(int index);
    void swipeStarted(QWidget* child);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The user moved to `index`.
    void userMoveTo(int index);
    void layoutPages();
    void updateArrows();
    bool swipePress(QPoint global);
    bool swipeMove(QPoint global, QObject* watched);
    bool swipeRelease(QPoint global);

    QWidget* m_viewport = nullptr;
    QList<QWidget*> m_pages;
    ButtonBase* m_previous = nullptr;
    ButtonBase* m_next = nullptr;
    int m_index = 0;
    qreal m_offset = 0; // of the strip, in page widths
    QPointer<QPropertyAnimation> m_animation;

    bool m_tracking = false;
    bool m_swiping = false;
    QPoint m_pressGlobal;
    qreal m_pressOffset = 0;
};

} // namespace panel
