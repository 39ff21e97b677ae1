#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace panel {

class GuideController;

// The actions that a screen hands to the tour step around one of its parts;
// each step uses the few it names.
struct GuideStepActions {
    std::function<void()> onCreate;
    std::function<void()> onSelect;
    std::function<void()> onReturn;
    std::function<void()> onClear;
    std::function<void()> onFill;
    std::function<void()> onAdd;
    std::function<void()> onSave;
    std::function<void()> onExit;
    std::function<void()> onAddPages;
    std::function<void()> onRemovePages;
    std::function<void()> onToggle;
    std::function<void()> onFinish;
};

// Where a step's card stands relative to its highlighted part. The gap is
// the distance from the highlight (or, for the inside sides, from the
// part's edges) to the card.
enum class CardSide {
    automatic,   // the overlay picks the side with the most free room
    belowLeft,   // under the part, left edges aligned
    belowRight,  // under the part, right edges aligned
    leftTop,     // left of the part, top edges aligned
    leftBottom,  // left of the part, bottom edges aligned
    rightTop,    // right of the part, top edges aligned
    rightBottom, // right of the part, bottom edges aligned
    insideTopLeft,
    insideTopRight,
    insideBottomRight,
};

// A card button's look (Back, Next, Close or a card's own button).
struct CardButtonStyle {
    QString fontFamily;
    QColor text;
    QColor textDisabled;
    qreal cornerRadius = 0;
    qreal outlineWidth = 0;
    QColor outline;
    QColor outlineDisabled;
};

// How a card looks and behaves. A step sets only the fields it changes;
// the rest come from its host's defaults (mergedOver), field by field.
struct CardDecoration {
    std::optional<CardSide> side;
    std::optional<int> gap;
    std::optional<QColor> background;
    std::optional<qreal> cornerRadius;
    std::optional<QFont> textFont;
    std::optional<QColor> textColor;
    std::optional<bool> showClose;
    std::optional<QString> backLabel;
    std::optional<QString> nextLabel;
    std::optional<QString> closeLabel;
    std::optional<CardButtonStyle> backStyle;
    std::optional<CardButtonStyle> nextStyle;
    std::optional<CardButtonStyle> closeStyle;
    // Whether a click on the dimmed area counts as Next.
    std::optional<bool> barrierTapIsNext;

    // This decoration's fields where set, `defaults`' elsewhere.
    CardDecoration mergedOver(const CardDecoration& defaults) const;
};

// The frame drawn around a step's highlighted part.
struct HighlightDecoration {
    int inset = 2; // the part's bounds grown by this much
    qreal cornerRadius = 4;
    bool clickCursor = false; // the hand cursor over the highlight
};

// What the overlay hands a step's card builder for the step shown now.
struct StepGeometry {
    QRect highlight; // in the overlay's coordinates
    QSize overlay;   // the overlay's (window content's) size
    GuideController* controller = nullptr;
    int order = 0;
};

// Marks an existing widget as the target of one step of a guided tour. It
// holds the widget and its actions and registers with the tour's controller;
// it never re-parents, paints over or takes input from the widget, so while
// no tour runs the widget behaves exactly as without it. It lives as long as
// the widget (it is the widget's child object). Subclasses give the step's
// card, decorations and hooks.
class GuideStep : public QObject {
    Q_OBJECT
public:
    GuideStep(QWidget* target, GuideController& controller, int order, GuideStepActions actions = {});

    QWidget* target() const { return m_target; }
    GuideController& controller() const { return m_controller; }
    int order() const { return m_order; }
    const GuideStepActions& actions() const { return m_actions; }
    // Whether the tour shows this step now.
    bool isActive() const;

    // The card's size in logical pixels.
    virtual QSize cardSize() const { return {300, 120}; }
    // The card's size for the step shown now; cardSize() unless a step's
    // card follows its highlight or the window. An empty size makes the
    // card as large as the overlay.
    virtual QSize cardSizeFor(const StepGeometry& geometry) const
    {
        Q_UNUSED(geometry);
        return cardSize();
    }
    virtual CardDecoration cardDecoration() const { return {}; }
    virtual HighlightDecoration highlightDecoration() const { return {}; }
    // Whether a click on the highlighted part moves the tour on (the click
    // never reaches the part itself).
    virtual bool tapMovesOn() const { return false; }
    // The card for the step shown now; `decoration` is already merged over
    // the host's defaults. The overlay owns and places the result.
    virtual QWidget* buildCard(const StepGeometry& geometry, const CardDecoration& decoration, QWidget* parent);
    // Run when the step is entered, with the order being left (0 at start).
    // The controller awaits each hook before it goes on; a hook may close the
    // very dialog that holds its step, so a hook that waits must not touch
    // its step (or anything else that can die) after a co_await without
    // checking that it still lives (a QPointer taken before).
    virtual QCoro::Task<> activate(int fromOrder);
    // Run when the step is left, with the order being entered (0 on close).
    virtual QCoro::Task<> deactivate(int toOrder);

    // Asks the overlay to build the card again (a step whose card side or
    // content changed while it is shown).
    void rebuildCard();

Q_SIGNALS:
    void cardRebuildRequested();

private:
    QPointer<QWidget> m_target;
    GuideController& m_controller;
    int m_order;
    GuideStepActions m_actions;
};

} // namespace panel
