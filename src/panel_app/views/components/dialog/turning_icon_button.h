#pragma once

#include "panel_app/platform/ui/button_base.h"

#include <QColor>
#include <QString>

namespace panel {

// A flat button showing one glyph that turns while the pointer is over it
// (and turns back when it leaves), drawn in one colour while hovered and in
// another otherwise: the help and close buttons of a dialog's title bar.
class TurningIconButton : public ButtonBase {
    Q_OBJECT
    Q_PROPERTY(qreal turn READ turn WRITE setTurn)
public:
    struct Look {
        QString glyph;
        int glyphSize = 24;
        // Revolutions while hovered.
        qreal hoverTurns = 0.25;
        QColor color;
        QColor hoverColor;
    };

    explicit TurningIconButton(Look look, QWidget* parent = nullptr);

    // Revolutions turned now.
    qreal turn() const { return m_turn; }
    void setTurn(qreal turn);
    QColor glyphColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_glyph;
    qreal m_turn = 0;
};

} // namespace panel
