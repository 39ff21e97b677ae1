#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace panel {

class ButtonBase;

namespace detail {

// Puts the built submit button into a view of its own (the usage guide marks
// it as a tour step); a null result shows the button itself.
using SubmitWrapper = std::function<QWidget*(QWidget* context, ButtonBase* submit)>;

struct ButtonGroupOptions {
    std::optional<QString> cancelLabel; // none: "Cancel"
    std::optional<QString> submitLabel; // none: "Save"
    std::optional<bool> submitEnabled;  // none: true
    std::function<void()> onCancel;
    std::function<void()> onSubmit;
    SubmitWrapper submitWrapper;
};

// The centred pair of an editor's buttons, 30 px apart: the outlined cancel
// button on the left, the filled submit button on the right.
class ButtonGroup : public QWidget {
    Q_OBJECT
public:
    explicit ButtonGroup(ButtonGroupOptions options, QWidget* parent = nullptr);

    // The editor's rebuild: the submit button follows its validity.
    void setSubmitEnabled(bool enabled);

private:
    ButtonBase* m_submit = nullptr;
};

} // namespace detail
} // namespace panel
