#pragma once

#include "panel_app/domain/value/touch_button_type.h"
#include "panel_app/domain/value/touch_layout_type.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace panel {

class ButtonBase;
class ButtonTile;

// The named arguments of the builders (outside the class, so that their
// defaults can serve as default arguments).
struct UiButtonSubmitOptions {
    bool enabled = true;
    QString key;
};

struct UiButtonPrimaryOptions {
    bool enabled = true;
    int height = 40;
    QString key;
    int minWidth = 128;
};

struct UiButtonTextOptions {
    std::optional<QColor> borderColor;
    std::optional<QColor> disabledBorderColor;
    std::optional<QColor> disabledTextColor;
    bool enabled = true;
    int height = 36;
    QString key;
    int minWidth = 63;
    std::optional<QColor> textColor;
};

struct UiButtonIconOptions {
    std::optional<QColor> color;
    bool enabled = true;
    int height = 44;
    std::optional<QColor> highlightColor;
    std::optional<QColor> hoverColor;
    std::optional<QColor> iconColor;
    QString key;
    int minWidth = 44;
    int size = 36;
    std::optional<QColor> splashColor;
};

struct UiButtonTouchButtonOptions {
    bool enabled = true;
};

// The builders of every button of the program, so that all screens share
// one look and one behaviour. An enabled button has its press action and the
// click cursor; a disabled one does nothing when pressed and shows the
// forbidden cursor. An empty action is allowed: pressing does nothing. The
// builders read the theme's primary colour when they build, so a button
// follows a theme change when its view builds it again. Each returns a new,
// unparented widget; `key` becomes its object name.
class UiButton {
public:
    UiButton() = delete;

    using Action = std::function<void()>;

    // The theme's primary colour whose submit buttons are black (the preset "White").
    static constexpr QRgb whiteThemePrimary = 0xFFC2C2C2;

    using SubmitOptions = UiButtonSubmitOptions;
    // The filled button of a submit action (OK, Save, Create ...).
    static ButtonBase* submit(Action onPressed, const QString& text, const SubmitOptions& options = {});

    using PrimaryOptions = UiButtonPrimaryOptions;
    // The outlined button of secondary actions (Cancel, Close).
    static ButtonBase* primary(Action onPressed, const QString& text, const PrimaryOptions& options = {});

    using TextOptions = UiButtonTextOptions;
    // A thin-outlined button without fill.
    static ButtonBase* text(Action onPressed, const QString& text, const TextOptions& options = {});

    using IconOptions = UiButtonIconOptions;
    // A frameless button showing one of the program's glyphs.
    static ButtonBase* icon(Action onPressed, const QString& iconName, const IconOptions& options = {});

    // The "Add" tile of the designer's toolbar.
    static ButtonTile* iconText(bool enabled, Action onPressed);

    using TouchButtonOptions = UiButtonTouchButtonOptions;
    // The tile of a kind of panel button; only the kinds with an icon have
    // one (not `source` and `sink`), others give null.
    static ButtonTile* touchButton(Action onPressed, TouchButtonType type, const TouchButtonOptions& options = {});
    // The tile of a kind of page layout.
    static ButtonTile* touchLayout(Action onPressed, TouchLayoutType type);

    // The program's display names of the kinds, and their tiles' glyphs.
    static QString touchButtonLabel(TouchButtonType type);
    static std::optional<QString> touchButtonIcon(TouchButtonType type);
    static QString touchLayoutLabel(TouchLayoutType type);
    static QString touchLayoutIcon(TouchLayoutType type);
};

} // namespace panel
