#pragma once

#include "panel_app/platform/ui/guide_host.h"
#include "panel_app/platform/ui/guide_step.h"

#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>

class QPropertyAnimation;

namespace panel {

class GuideController;

// The dimming layer of a running guide, laid over a whole window in its
// overlay host's guide band. It dims everything but the highlighted part of
// the step shown, frames that part, places the step's card by its side and
// gap, and takes all pointer and key input: nothing under it can be used. A
// click on the highlight moves on when the step says so; a click on the
// dimmed area when the decoration says so. The top layer lies above all.
class GuideOverlay : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QRectF highlight READ highlight WRITE setHighlight)
    Q_PROPERTY(qreal fade READ fade WRITE setFade)
public:
    GuideOverlay(GuideController& controller, GuideHostSettings settings, QWidget* topLayer, QWidget* parent = nullptr);
    ~GuideOverlay() override;

    // Shows `step`: highlight and card move to it (animated, except the first).
    void showStep(GuideStep* step);
    GuideStep* step() const { return m_step; }
    // Fades out, then deletes itself and calls `done`.
    void fadeOut(std::function<void()> done);

    QRectF highlight() const { return m_highlight; }
    void setHighlight(const QRectF& highlight);
    qreal fade() const;
    void setFade(qreal fade);
    QWidget* card() const { return m_card; }
    QWidget* topLayer() const { return m_topLayer; }
    const GuideHostSettings& settings() const { return m_settings; }
    // A blurred picture of what lies under the overlay (without the
    // dimming), taken when the step was shown: cards draw their part of it
    // behind their own background.
    const QPixmap& backdrop() const { return m_backdrop; }

    // Where a card of `size` stands for a highlight, by side and gap, kept
    // inside `area`.
    static QRect placeCard(const QRect& highlight, QSize size, CardSide side, int gap, const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // Keys meant for the window's content or its dialogs (Escape, shortcuts)
    // stop here while the guide is shown.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Area { none, highlight, barrier, card };

    Area areaAt(QPointF point) const;
    // The target's bounds grown by the inset, in this widget's coordinates;
    // none while the target is gone or hidden.
    std::optional<QRect> targetRect() const;
    void buildCard(bool animated);
    void takeBackdrop();
    void track();
    void moveOn();

    QPointer<GuideController> m_controller;
    GuideHostSettings m_settings;
    QPointer<GuideStep> m_step;
    QPointer<QWidget> m_card;
    // The highlight's and the card's moves while they run: a part that moves
    // meanwhile becomes their new end, or they would end where it was.
    QPointer<QPropertyAnimation> m_highlightMove;
    QPointer<QPropertyAnimation> m_cardMove;
    QPointer<QWidget> m_topLayer;
    QRectF m_highlight;
    QPixmap m_backdrop;
    QRect m_lastTarget;
    HighlightDecoration m_highlightLook;
    bool m_tapMovesOn = false;
    bool m_barrierTapIsNext = false;
    bool m_fadingOut = false;
    bool m_shownOnce = false;
    Area m_pressed = Area::none;
    QTimer m_tracker;
};

} // namespace panel
