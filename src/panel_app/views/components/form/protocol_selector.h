#pragma once

#include "panel_app/domain/value/protocol.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace panel::detail {

class LabeledDropdown;

struct ProtocolSelectorOptions {
    std::optional<qreal> boxWidget; // the width of the caption row and the list; none: 360
    bool enabled = true;
};

// "Protocol:" (required) over the list of the three protocols. It stores
// nothing: a pick goes to onChanged, and the owner builds the selector again
// with the chosen protocol. "Required." stands under it while none is given.
class ProtocolSelector : public QWidget {
    Q_OBJECT
public:
    ProtocolSelector(std::function<void(Protocol)> onChanged, std::optional<Protocol> protocol, ProtocolSelectorOptions options = {},
        QWidget* parent = nullptr);

    void rebuild(std::optional<Protocol> protocol, ProtocolSelectorOptions options = {});

    LabeledDropdown* body() const { return m_body; }

private:
    std::function<void(Protocol)> m_onChanged;
    LabeledDropdown* m_body = nullptr;
};

} // namespace panel::detail
