#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace panel {

class DragArea;
class GuideController;
class TurningIconButton;

namespace detail {

class DialogBox;

struct DialogSettings {
    // When set, the title bar shows a close button; its press closes the
    // dialog's own entry and then runs this.
    std::function<void()> onClose;
    // What a tap outside the box does; none: the box flashes.
    std::function<void()> onOutsideTap;
    double width = 400;
    double height = 246;
    QString title;
    QColor headerColor = Qt::transparent;
    // Called with the frame and the finished box; a view it returns is shown
    // in the box's place (the usage guide marks the box as a tour step).
    std::function<QWidget*(QWidget* context, QWidget* box)> guideBuilder;
    // When set, the title bar shows a help button that starts it.
    GuideController* introController = nullptr;
    // The veil over the window under the box.
    QColor barrier = QColor(0, 0, 0, 97);
};

// The frame of every dialog: it covers the whole window and stacks, bottom
// to top, a catcher of taps outside the box, a strip along the window's top
// that stays the window's drag area, and the box with its title bar. The box
// is centred when the frame first gets its size (before it is shown) and
// then moves only when dragged by its title. Presses in the strip count as
// taps outside the box as well.
class Dialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int titleBarHeight = 46;
    static constexpr int dragStripHeight = 74;
    // How much of the box a drag keeps on the screen.
    static constexpr double keptOnScreen = 50;

    Dialog(QWidget* child, DialogSettings settings, QWidget* parent = nullptr);

    // The box with the title bar and the child.
    DialogBox* box() const { return m_box; }
    // What stands at the box's place: the box or the guide's view of it.
    QWidget* placed() const { return m_placed; }
    QPointF position() const { return {m_left, m_top}; }
    bool isFlashing() const;

    // Moves the box by a pointer's pan, within the screen's limits.
    void onPanUpdate(QPointF delta);
    // What a tap outside the box (or Escape) does.
    void outsideTap();
    // Closes the entry that holds this frame, then runs `after`; only the
    // first call of a frame does anything, so each answer is given once.
    void closeThen(const std::function<void()>& after);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void place();
    void flash();

    DialogSettings m_settings;
    DialogBox* m_box = nullptr;
    QPointer<QWidget> m_placed;
    DragArea* m_strip = nullptr;
    double m_left = 0;
    double m_top = 0;
    bool m_isPlaced = false;
    bool m_answered = false;
};

// The rounded box: its title bar on top, the child filling the rest.
class DialogBox : public QWidget {
    Q_OBJECT
    // How much of the amber border shows: it comes and goes over 80 ms.
    Q_PROPERTY(qreal borderStrength READ borderStrength WRITE setBorderStrength)
public:
    static constexpr qreal radius = 6;
    static constexpr QRgb fill = 0xFF424242;
    static constexpr QRgb flashBorder = 0xFFFFC107; // amber

    DialogBox(Dialog* frame, QWidget* child, const DialogSettings& settings);

    bool isFlashing() const { return m_flashing; }
    void setFlashing(bool flashing);
    qreal borderStrength() const { return m_borderStrength; }
    void setBorderStrength(qreal strength);
    TurningIconButton* helpButton() const { return m_help; }
    TurningIconButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_flashing = false;
    qreal m_borderStrength = 0;
    TurningIconButton* m_help = nullptr;
    TurningIconButton* m_close = nullptr;
};

} // namespace detail
} // namespace panel
