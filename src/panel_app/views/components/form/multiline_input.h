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
    QWidget* trailing = nullptr;    // at the right end of the caption row
};

// A labelled multi-line field, starred when required.
class MultilineInput : public QWidget {
    Q_OBJECT
public:
    explicit MultilineInput(MultilineInputOptions options, QWidget* parent = nullptr);

    UiInput* input() const { return m_input; }
    UiLabeled* labeled() const { return m_labeled; }

private:
    UiInput* m_input = nullptr;
    UiLabeled* m_labeled = nullptr;
};

} // namespace detail
} // namespace panel
