#pragma once

#include "panel_app/platform/ui/guide_step.h"

namespace panel {

// One step of the designer's tour, numbered as its wrapper: its card, its
// decorations and its hooks come from the tour's table.
class TourStep : public GuideStep {
    Q_OBJECT
public:
    TourStep(QWidget* target, int number, GuideStepActions actions);

    int number() const { return m_number; }

    QSize cardSize() const override;
    CardDecoration cardDecoration() const override;
    HighlightDecoration highlightDecoration() const override;
    bool tapMovesOn() const override;
    QWidget* buildCard(const StepGeometry& geometry, const CardDecoration& decoration, QWidget* parent) override;
    QCoro::Task<> activate(int fromOrder) override;
    QCoro::Task<> deactivate(int toOrder) override;

private:
    int m_number;
};

// The designer's tour step numbered N. The numbers skip 5, so step N has
// the order N up to 4 and N - 1 from 6 on.
template<int N>
class AppGuideStep : public TourStep {
    static_assert(N >= 1 && N <= 35 && N != 5, "the tour's steps are numbered 1 to 35 without 5");

public:
    static constexpr int number = N;
    static constexpr int stepOrder = N < 5 ? N : N - 1;

    explicit AppGuideStep(QWidget* target, GuideStepActions actions = {})
        : TourStep(target, N, std::move(actions))
    {
    }
};

// The step wrappers by the names the screens use.
using AppGuideStep1 = AppGuideStep<1>;
using AppGuideStep2 = AppGuideStep<2>;
using AppGuideStep3 = AppGuideStep<3>;
using AppGuideStep4 = AppGuideStep<4>;
using AppGuideStep6 = AppGuideStep<6>;
using AppGuideStep7 = AppGuideStep<7>;
using AppGuideStep8 = AppGuideStep<8>;
using AppGuideStep9 = AppGuideStep<9>;
using AppGuideStep10 = AppGuideStep<10>;
using AppGuideStep11 = AppGuideStep<11>;
using AppGuideStep12 = AppGuideStep<12>;
using AppGuideStep13 = AppGuideStep<13>;
using AppGuideStep14 = AppGuideStep<14>;
using AppGuideStep15 = AppGuideStep<15>;
using AppGuideStep16 = AppGuideStep<16>;
using AppGuideStep17 = AppGuideStep<17>;
using AppGuideStep18 = AppGuideStep<18>;
using AppGuideStep19 = AppGuideStep<19>;
using AppGuideStep20 = AppGuideStep<20>;
using AppGuideStep21 = AppGuideStep<21>;
using AppGuideStep22 = AppGuideStep<22>;
using AppGuideStep23 = AppGuideStep<23>;
using AppGuideStep24 = AppGuideStep<24>;
using AppGuideStep25 = AppGuideStep<25>;
using AppGuideStep26 = AppGuideStep<26>;
using AppGuideStep27 = AppGuideStep<27>;
using AppGuideStep28 = AppGuideStep<28>;
using AppGuideStep29 = AppGuideStep<29>;
using AppGuideStep30 = AppGuideStep<30>;
using AppGuideStep31 = AppGuideStep<31>;
using AppGuideStep32 = AppGuideStep<32>;
using AppGuideStep33 = AppGuideStep<33>;
using AppGuideStep34 = AppGuideStep<34>;
using AppGuideStep35 = AppGuideStep<35>;

} // namespace panel
