#pragma once

#include "panel_app/views/components/form/on_validate.h"

#include <QWidget>

#include <optional>

namespace panel {

class TextController;
class UiInput;
class UiLabeled;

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
class AddressInput : public QWidget {
    Q_OBJECT
public:
    explicit AddressInput(AddressInputOptions options, QWidget* parent = nullptr);

    UiInput* input() const { return m_input; }
    UiLabeled* labeled() const { return m_labeled; }

private:
    UiInput* m_input = nullptr;
    UiLabeled* m_labeled = nullptr;
};

} // namespace detail
} // namespace panel
