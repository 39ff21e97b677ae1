#pragma once

#include "panel_app/utils/helper/validators.h"
#include "panel_app/views/components/form/labeled_field.h"

#include <QWidget>

#include <optional>

namespace panel {

class TextController;

namespace detail {

struct PortInputOptions {
    QString label;
    TextController* controller = nullptr; // the owner's
    std::optional<qreal> width;           // none: 360
    OnValidate onValidate;
};

// The port rule: an empty text passes (the required rule speaks for it);
// any other text passes only when it is a whole number from 0 to 65535 in
// ASCII digits, leading zeros allowed. Anything else, however long, gives
// "Invalid port format.".
Validator portFormat();

// A required field for a port: hint "port", only digits can be typed.
class PortInput : public LabeledField {
    Q_OBJECT
public:
    explicit PortInput(PortInputOptions options, QWidget* parent = nullptr);
};

} // namespace detail
} // namespace panel
