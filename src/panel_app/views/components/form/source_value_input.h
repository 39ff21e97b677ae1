#pragma once

#include "panel_app/views/components/form/labeled_field.h"

#include <QWidget>

#include <optional>

namespace panel {

class TextController;

namespace detail {

struct SourceValueInputOptions {
    QString label;
    TextController* controller = nullptr; // the owner's
    std::optional<QString> hintMessage;   // the help beside the field; none or empty: no help icon
    std::optional<qreal> width;           // none: 360
    OnValidate onValidate;
};

// The required value of a source button (hint "Input the source value"),
// with a help icon 5 px lower than the field's top when a message is given.
class SourceValueInput : public LabeledField {
    Q_OBJECT
public:
    explicit SourceValueInput(SourceValueInputOptions options, QWidget* parent = nullptr);
};

} // namespace detail
} // namespace panel
