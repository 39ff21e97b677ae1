#pragma once

#include "panel_app/views/components/form/on_validate.h"

#include <QWidget>

namespace panel {

class TextController;
class UiInput;

namespace detail {

struct UserInputOptions {
    TextController* usernameController = nullptr; // the owner's
    TextController* passwordController = nullptr; // the owner's
    OnValidate onValidate;
};

// A Telnet login's user name and password side by side in a row 370 px
// wide, both optional, the password hidden. Neither field has a rule, so
// neither ever reports.
class UserInput : public QWidget {
    Q_OBJECT
public:
    explicit UserInput(UserInputOptions options, QWidget* parent = nullptr);

    UiInput* usernameInput() const { return m_username; }
    UiInput* passwordInput() const { return m_password; }

private:
    UiInput* m_username = nullptr;
    UiInput* m_password = nullptr;
};

} // namespace detail
} // namespace panel
