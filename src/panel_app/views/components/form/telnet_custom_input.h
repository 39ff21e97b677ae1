#pragma once

#include "panel_app/views/components/form/on_validate.h"

#include <QWidget>

namespace panel {

class TextController;
class UiInput;

namespace detail {

struct TelnetCustomInputOptions {
    QString echoLabel;
    TextController* echoController = nullptr; // the owner's
    QString valueLabel;
    TextController* valueController = nullptr; // the owner's
    bool obscureValue = false;
    QWidget* trailing = nullptr; // after the two fields (add and delete buttons)
    OnValidate onValidate;
};

// One step of a custom Telnet login in a row 412 px wide: the prompt the
// device sends (required, reported with its own controller) and the reply
// (optional, hidden when asked), then the trailing view.
class TelnetCustomInput : public QWidget {
    Q_OBJECT
public:
    explicit TelnetCustomInput(TelnetCustomInputOptions options, QWidget* parent = nullptr);

    UiInput* echoInput() const { return m_echo; }
    UiInput* valueInput() const { return m_value; }

private:
    UiInput* m_echo = nullptr;
    UiInput* m_value = nullptr;
};

} // namespace detail
} // namespace panel
