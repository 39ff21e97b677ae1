#pragma once

#include "panel_app/views/components/form/labeled_field.h"

#include <QWidget>

#include <optional>

namespace panel {

class TextController;

namespace detail {

struct AddressInputOptions {
    QString label;
    TextController* controller = nullptr; // the owner's
    bool subnetMask = false;              // a dotted subnet mask instead of an address
    std::optional<qreal> width;           // none: 360
    OnValidate onValidate;
};

// A required field for an IPv4 address or a subnet mask: hint
// "xxx.xxx.xxx.xxx", only digits and dots can be typed; "Invalid address
// format." or "Invalid subnet mask format." after "Required.".
class AddressInput : public LabeledField {
    Q_OBJECT
public:
    explicit AddressInput(AddressInputOptions options, QWidget* parent = nullptr);
};

} // namespace detail
} // namespace panel
