#pragma once

#include "panel_app/views/components/form/on_validate.h"

#include <QWidget>

#include <optional>

namespace panel {

class TextController;
class UiInput;
class UiLabeled;

namespace detail {

class HintIcon;

struct SourceValueInputOptions {
    QString label;
    TextController* controller = nullptr; // the owner's
    std::optional<QString> hintMessage;   // the help beside the field; none or empty: no help icon
    std::optional<qreal> width;           // none: 360
    OnValidate onValidate;
};

// The required value of a source button (hint "Input the source value"),
// with a help icon 5 px lower than the field's top when a message is given.
class SourceValueInput : public QWidget {
    Q_OBJECT
public:
    explicit SourceValueInput(SourceValueInputOptions options, QWidget* parent = nullptr);

    UiInput* input() const { return m_input; }
    UiLabeled* labeled() const { return m_labeled; }
    HintIcon* hintIcon() const { return m_hint; }

private:
    UiInput* m_input = nullptr;
    UiLabeled* m_labeled = nullptr;
    HintIcon* m_hint = nullptr;
};

} // namespace detail
} // namespace panel
