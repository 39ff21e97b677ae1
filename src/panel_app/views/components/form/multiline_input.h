#pragma once

#include "panel_app/utils/helper/validators.h"
#include "panel_app/views/components/form/on_validate.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace panel {

class TextController;
class TouchDevice;
class UiInput;
class UiLabeled;

namespace detail {

class Dropdown;

struct MultilineInputOptions {
    QString label;
    TextController* controller = nullptr; // the owner's
    QString hint;
    bool required = false;
    std::optional<qreal> boxWidth;  // none: 360
    std::optional<qreal> boxHeight; // none: 64
    QList<Validator> validators;    // the owner's own rules
    QWidget* sideChild = nullptr;   // right of the field, 22 px lower (a help icon)
    QString key;                    // the input's object name
    OnValidate onValidate;
    QWidget* trailing = nullptr; // at the right end of the caption row
};

struct CommandInputOptions {
    TextController* controller = nullptr; // the owner's
    const TouchDevice* device = nullptr;  // whose preset commands the menu offers
    QString label;
    OnValidate onValidate;
    bool required = false;
    std::optional<qreal> boxHeight; // none: 64
    std::optional<qreal> boxWidth;  // none: 360; also the menu's least width
    QString key;
    QWidget* sideChild = nullptr;
    QList<Validator> validators;
};

// A labelled multi-line field, starred when required.
class MultilineInput : public QWidget {
    Q_OBJECT
public:
    explicit MultilineInput(MultilineInputOptions options, QWidget* parent = nullptr);

    // A device command: hint "Input the command", and at the right end of
    // the caption row the device's preset menu. A pick replaces the whole
    // text with that preset's command (the empty text when the device has no
    // such preset), which is checked and reported as typing would be.
    static MultilineInput* command(CommandInputOptions options, QWidget* parent = nullptr);

    // The preset menu of a command field (null for other fields).
    Dropdown* presetMenu() const { return m_menu; }

    UiInput* input() const { return m_input; }
    UiLabeled* labeled() const { return m_labeled; }

private:
    UiInput* m_input = nullptr;
    UiLabeled* m_labeled = nullptr;
    Dropdown* m_menu = nullptr;
};

} // namespace detail
} // namespace panel
