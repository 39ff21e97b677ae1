#pragma once

#include "panel_app/platform/ui/overlay_handle.h"

#include <QMargins>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace panel {

class GuideController;
class UiDialogContent;

struct UiDialogAlertOptions {
    // Kept for callers that say so; a tap outside an alert closes it
    // exactly once either way.
    bool barrierDismissible = false;
    QString buttonText = QStringLiteral("Close");
    double height = 246;
    // Shown above the message; the dialog takes it.
    QWidget* icon = nullptr;
    std::function<void()> onClose;
    std::optional<QMargins> padding;
    std::optional<Qt::Alignment> textAlign;
    double width = 400;
};

struct UiDialogConfirmOptions {
    double height = 246;
    QWidget* icon = nullptr;
    std::function<void()> onCancel;
    std::optional<QMargins> padding;
    std::optional<Qt::Alignment> textAlign;
    double width = 400;
};

struct UiDialogEditOptions {
    // Called with the frame and the box; a view it returns is shown in
    // the box's place.
    std::function<QWidget*(QWidget* context, QWidget* box)> guideBuilder;
    // When set, the title bar's help button starts it.
    GuideController* introController = nullptr;
    // Runs after the close button has closed the dialog (not when the
    // editor closes it itself).
    std::function<void()> onClose;
    double width = 560;
};

// The one way the program shows a dialog. Each entry point shows its dialog
// over the main window and returns at once; the outcome reaches the caller
// only through its callbacks, each called at most once. The returned handle
// names the dialog's own entry (for awaitClosed); it is invalid when there is
// no window to show it on yet, which is logged.
//
// Dialogs outlive the view that opened them: a caller whose callback touches
// its view guards it (QPointer). Every button and close action closes its own
// dialog, never whatever lies on top.
class UiDialog {
public:
    UiDialog() = delete;

    static inline const QString updateTag = QStringLiteral("APP_UPDATE");
    static inline const QString noticeTag = QStringLiteral("APP_NOTICE");

    using AlertOptions = UiDialogAlertOptions;
    // A message with one button ("dialog-close"); the button and a tap outside
    // close it and then call `onClose`.
    static OverlayHandle alert(const QString& message, AlertOptions options = {});

    using ConfirmOptions = UiDialogConfirmOptions;
    // A question with "Cancel" ("dialog-cancel") and "OK" ("dialog-ok"),
    // tagged "APP_UPDATE". OK closes it and calls `onConfirm`; Cancel, a tap
    // outside and Escape close it and call `onCancel`.
    static OverlayHandle confirm(const QString& message, std::function<void()> onConfirm, ConfirmOptions options = {});

    // The note on the icon file size, tagged "APP_NOTICE".
    static OverlayHandle notice();

    using EditOptions = UiDialogEditOptions;
    // An editor in the dialog frame, passed through the usage guide's help
    // host. A tap outside does not close it; the editor closes it itself
    // (close()) or the title bar's close button does.
    static OverlayHandle edit(UiDialogContent* child, double height, const QString& title, EditOptions options = {});

    // The dialog entry that holds `inside` (invalid when none does).
    static OverlayHandle entryOf(const QWidget* inside);
    // Closes the dialog that holds `inside`, calling none of its callbacks;
    // false when `inside` lies in no open dialog.
    static bool close(const QWidget* inside);
};

} // namespace panel
