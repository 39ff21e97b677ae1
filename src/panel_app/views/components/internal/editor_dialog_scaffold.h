#pragma once

#include "panel_app/views/components/internal/button_group.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace panel {

class ButtonBase;

namespace detail {

class ButtonGroup;

struct EditorDialogScaffoldOptions {
    QWidget* body = nullptr;            // the editor's form
    std::optional<QString> cancelLabel; // none: "Cancel"
    std::optional<QString> submitLabel; // none: "Save"
    std::optional<bool> submitEnabled;  // none: true; editors pass enabled()
    std::function<void()> onCancel;
    std::function<void()> onSubmit;
    QWidget* header = nullptr;               // a step title, above a divider
    QWidget* footer = nullptr;               // replaces the button pair, after a divider
    QScrollArea* scrollController = nullptr; // none: a new one
    SubmitWrapper submitWrapper;
    bool scrollable = true;
    bool centred = true; // false: the body stands at the left, its own margin before it
};

// The common layout of an editor: an optional header, a body taking the
// remaining height (scrolling, or centred in the space it has), and either
// the Cancel / submit pair with 30 px below it or a footer of the editor's
// own. The scaffold takes ownership of the views it is given.
class EditorDialogScaffold : public QWidget {
    Q_OBJECT
public:
    explicit EditorDialogScaffold(EditorDialogScaffoldOptions options, QWidget* parent = nullptr);

    // The editor's rebuild: the submit button follows its validity.
    void setSubmitEnabled(bool enabled);

    ButtonGroup* buttons() const { return m_buttons; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    ButtonGroup* m_buttons = nullptr;
    QScrollArea* m_scroll = nullptr;
};

} // namespace detail
} // namespace panel
