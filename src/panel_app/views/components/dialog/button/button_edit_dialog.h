#pragma once

#include "panel_app/domain/value/touch_button_type.h"
#include "panel_app/views/components/dialog/ui_dialog_content.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace panel {

class ITouchButton;

namespace detail {
class ButtonEditor;
}

// Receives the new record that the button editor built on Save.
using ButtonApply = std::function<void(std::shared_ptr<ITouchButton>)>;

struct ButtonEditDialogOptions {
    // The button to edit; none: a new button of `type`.
    std::shared_ptr<ITouchButton> button;
    std::optional<TouchButtonType> type;
};

// Opens the button editor: the editor of the record's kind in the dialog
// frame, titled "Add …"/"Edit …" and sized by kind, with the edit help of
// the kind. Returns at once; Save closes the dialog and then hands a new
// record to `onApply`; Cancel and the close button hand nothing over. The
// edited record is never written into (apart from the empty row that the
// set-only, get-only and set & get editors add to empty row lists).
void showButtonEditDialog(ButtonApply onApply, ButtonEditDialogOptions options);

namespace ButtonEditDialog {
// The kind the editor is opened for: `sourceAndSink` is edited as a source.
TouchButtonType kindOf(const ButtonEditDialogOptions& options);
// "Add Set only Button", "Edit Src & Sink Button" …
QString title(TouchButtonType kind, bool adding);
// Width × height of the dialog.
QSizeF size(TouchButtonType kind);
} // namespace ButtonEditDialog

// The content of the button editor dialog: it holds the record and the
// callback and shows the kind editor chosen by the record's class.
class UiButtonDialogContent : public UiDialogContent {
    Q_OBJECT
public:
    // Throws std::logic_error for a record of a class without an editor.
    UiButtonDialogContent(std::shared_ptr<ITouchButton> button, ButtonApply onApply, QWidget* parent = nullptr);

    const std::shared_ptr<ITouchButton>& button() const { return m_button; }
    detail::ButtonEditor* editor() const { return m_editor; }

private:
    std::shared_ptr<ITouchButton> m_button;
    detail::ButtonEditor* m_editor = nullptr;
};

} // namespace panel
