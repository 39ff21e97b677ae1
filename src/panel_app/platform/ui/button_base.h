#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace panel {

// What a button looks like in its states. Fills are drawn with the corner
// radius; the hover and press fills lie over the fill.
struct ButtonLook {
    QColor fill = Qt::transparent;
    QColor disabledFill = Qt::transparent;
    QColor hover = QColor(0, 0, 0, 31);           // black at 12 %
    QColor highlight = QColor(255, 255, 255, 26); // white at 10 %, while pressed
    QColor content = QColor(0xF2, 0xF2, 0xF2);    // label and icon
    QColor disabledContent = QColor(0x9E, 0x9E, 0x9E);
    QColor outline = Qt::transparent;
    QColor disabledOutline = Qt::transparent;
    qreal radius = 0;
    int labelPixelSize = 14;
};

// The base of every button of the program. It keeps its own enabled flag
// rather than QWidget's: Qt drops the cursor of a disabled widget, and a
// disabled control must still show the forbidden cursor. A disabled button
// has no press action (presses, clicks and keys do nothing and reach nothing
// behind it) and greys its label and icon. The button reports each hold:
// `pressedChanged(true)` when the pointer goes down on it, and
// `pressedChanged(false)` when it goes up or the hold is cancelled (the
// pointer left the button, the button was disabled or hidden); only a release
// on the button clicks it.
class ButtonBase : public QWidget {
    Q_OBJECT
public:
    explicit ButtonBase(QWidget* parent = nullptr);

    void setPressAction(std::function<void()> action);

    void setButtonEnabled(bool enabled);
    bool isButtonEnabled() const { return m_enabled; }

    bool isDown() const { return m_down; }
    bool isHovered() const { return m_hovered; }

    // The cursor while enabled (the click cursor unless set).
    void setEnabledCursor(Qt::CursorShape shape);

    // What a click of the button does to the rows of a list around it. A
    // click that adds or deletes a row moves the buttons under a still
    // pointer, and a delete may come to stand where an add was: so a delete
    // refuses a pointer click that begins within the double-click interval
    // of the last pointer click that added or deleted a row (the second
    // click of a double click on an add). Keys and the program's own clicks
    // are never refused.
    enum class RowEdit { none, adds, deletes };
    void setRowEdit(RowEdit edit) { m_rowEdit = edit; }
    RowEdit rowEdit() const { return m_rowEdit; }

    void setText(const QString& text);
    QString text() const { return m_text; }
    // An SVG glyph of the program's assets, drawn `iconSize` square above or
    // in place of the label.
    void setIcon(const QString& glyphName, int iconSize);
    // The same for SVG text of the program's own (a configuration's icon).
    void setIconData(const QByteArray& svg, int iconSize);

    void setLook(const ButtonLook& look);
    const ButtonLook& look() const { return m_look; }
    // The label's and icon's colour in the present state.
    QColor contentColor() const;

    // How the button takes the focus while enabled (Tab alone unless set;
    // a disabled button takes none).
    void setEnabledFocusPolicy(Qt::FocusPolicy policy);

    // The main button of its dialog (Save, Create), drawn filled. On the
    // desktop Enter presses whichever button has the focus (and shows its
    // ring), as Space does; on the panel, which has no ring to follow, Enter
    // presses only the main button.
    void setMainButton(bool main) { m_main = main; }
    bool isMainButton() const { return m_main; }

    // Clicks the button as a release would; nothing while it is disabled.
    void click();

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();
    void pressedChanged(bool down);
    void hoveredChanged(bool hovered);

protected:
    // Paints the button (its own paintEvent, or a kind's), then the focus
    // ring over it while it has the focus: whatever a kind draws, the
    // control that keys act on shows.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // Draws fill, hover or press fill and outline; subclasses draw over it.
    void paintBackground(QPainter& painter) const;
    // Draws the icon and the label, centred, in contentColor().
    void paintContent(QPainter& painter) const;

private:
    // A click by the pointer, whose press came at `pressTime` on the
    // pointer's clock (none for keys and for the program's clicks).
    void activate(std::optional<quint64> pressTime);
    void setDown(bool down);
    void setHovered(bool hovered);
    void updateCursor();

    std::function<void()> m_action;
    RowEdit m_rowEdit = RowEdit::none;
    bool m_main = false;
    // The pointer's press that began the present hold; none for a key's.
    std::optional<quint64> m_pressTime;
    bool m_enabled = true;
    Qt::FocusPolicy m_enabledFocus = Qt::TabFocus;
    bool m_down = false;
    bool m_hovered = false;
    Qt::CursorShape m_enabledCursor;
    QString m_text;
    QString m_glyph;
    QByteArray m_iconData;
    int m_iconSize = 0;
    ButtonLook m_look;
};

} // namespace panel
