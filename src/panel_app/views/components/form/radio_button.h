#pragma once

#include "panel_app/platform/ui/button_base.h"

#include <optional>

namespace panel {

// One radio button with an optional label beside it. It shows the choice it
// is given and nothing else: a press tells the owner (the press action) and
// leaves the mark where it is until the owner says otherwise. The label is
// part of the button, so a disabled radio ignores presses on its label too.
class RadioButton : public ButtonBase {
    Q_OBJECT
public:
    explicit RadioButton(QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    void setLabel(const std::optional<QString>& label);
    std::optional<QString> label() const { return m_label; }

    QSize sizeHint() const override;
    // Where the ring is drawn, in the button's coordinates.
    QRectF ringRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected = false;
    std::optional<QString> m_label;
};

} // namespace panel
