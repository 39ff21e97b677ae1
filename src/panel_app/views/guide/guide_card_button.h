#pragma once

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/guide_step.h"

namespace panel {

// A button of a guide card (Back, Next, Close, a card's own Finish) in a
// card button style: a transparent box with an outline and a label.
class GuideCardButton : public ButtonBase {
    Q_OBJECT
public:
    GuideCardButton(const QString& label, const CardButtonStyle& style, std::function<void()> action, QWidget* parent = nullptr);

    const CardButtonStyle& style() const { return m_style; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CardButtonStyle m_style;
};

} // namespace panel
