#pragma once

#include "panel_app/domain/value/touch_button_type.h"
#include "panel_app/platform/core/observable.h"
#include "panel_app/platform/ui/guide_step.h"

#include <optional>

namespace panel {

// The one step of an editor dialog's help, around the dialog box: one card
// that explains the dialog's kind of button and its fields. The wide
// editors (set & get, the matrix wizards) keep the card inside the dialog,
// at a top corner the user can switch; the others put it beside the dialog,
// on the side with more room. Any click outside the card ends the help.
class EditGuideStep : public GuideStep {
    Q_OBJECT
public:
    static constexpr int cardWidth = 350;
    static constexpr int switchSize = 50;
    static constexpr int switchSpace = 5;
    // The wide kinds' card is this much lower than the highlight.
    static constexpr int wideHeightCut = 12;

    EditGuideStep(QWidget* dialogBox, TouchButtonType buttonType);

    TouchButtonType buttonType() const { return m_buttonType; }
    bool isWide() const;
    // Where the card stands; none until the first frame of a narrow kind's
    // card decides it. A change rebuilds the card.
    const Observable<std::optional<CardSide>>& cardSide() const { return m_side; }
    // Moves a wide kind's card to the other top corner.
    void switchSide();

    QSize cardSize() const override;
    CardDecoration cardDecoration() const override;
    bool tapMovesOn() const override { return true; }
    QWidget* buildCard(const StepGeometry& geometry, const CardDecoration& decoration, QWidget* parent) override;

private:
    void decideSide(const StepGeometry& geometry);

    TouchButtonType m_buttonType;
    Observable<std::optional<CardSide>> m_side;
};

} // namespace panel
