#pragma once

#include "panel_app/views/components/form/labeled_field.h"

#include <QWidget>

#include <optional>

namespace panel {

class TextController;

namespace detail {

struct NameInputOptions {
    QString label;
    TextController* controller = nullptr; // the owner's
    QString hint;
    bool required = false;
    bool trim = false;
    qsizetype maxLength = 0;    // always given: the field shows the characters left
    std::optional<qreal> width; // none: 360
    OnValidate onValidate;
};

// A labelled one-line name field with a length limit, starred when required.
class NameInput : public LabeledField {
    Q_OBJECT
public:
    explicit NameInput(NameInputOptions options, QWidget* parent = nullptr);
};

} // namespace detail
} // namespace panel
