#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

namespace panel::detail {

// The wizards' two steps side by side, one shown at a time. Only the
// wizard's own buttons move it (no swipe): the steps hand their data over
// on Next and Back. A page slot may be empty while its step is not built.
class PagedView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal offset READ offset WRITE setOffset)
public:
    static constexpr std::chrono::milliseconds pageChange{400};

    explicit PagedView(int pageCount, QWidget* parent = nullptr);

    // Puts `page` into slot `index`, deleting what was there.
    void setPage(int index, QWidget* page);
    QWidget* page(int index) const;
    // Deletes the page in slot `index` (later: it may be answering an event).
    void clearPage(int index);

    // The page shown, as a fraction while moving.
    qreal offset() const { return m_offset; }
    void setOffset(qreal offset);
    // The integer part of the offset.
    int currentPage() const;

    // Eases to page `index`; `onArrived` runs once it is shown.
    void animateTo(int index, std::function<void()> onArrived = {});

Q_SIGNALS:
    // The shown page's index changed.
    void pageChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPages();

    QList<QPointer<QWidget>> m_pages;
    qreal m_offset = 0;
    int m_reported = 0;
};

} // namespace panel::detail
