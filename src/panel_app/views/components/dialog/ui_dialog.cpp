/*
 * Builds message, confirmation, notice and editor dialogs and opens them as entries of the main
 * window's overlay host. Each entry point first asks for the host; without one it frees the icon
 * or editor it was given and returns an empty handle. Otherwise it makes an empty frame reference
 * and fills it once the dialog exists, so buttons can be wired to a frame that is still to come.
 * entryOf and close go the other way: they start from a widget inside a dialog and find the entry
 * that holds it.
 */
#include "panel_app/views/components/dialog/ui_dialog.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/edit_dialog.h"
#include "panel_app/views/components/dialog/message_dialog.h"
#include "panel_app/views/components/dialog/ui_dialog_content.h"
#include "panel_app/views/components/others/ui_button.h"
#include "panel_app/views/guide/guide.h"

#include <QHBoxLayout>
#include <QPointer>

#include <memory>

namespace panel {

namespace {

constexpr double noticeWidth = 420;
constexpr int buttonGap = 30;
// The veil of the dialogs shown as routes (alert) and through the tagged overlay.
const QColor routeBarrier(0, 0, 0, 138);  // black at 54 %
const QColor overlayBarrier(0, 0, 0, 89); // black at 35 %

// The frame an action acts on, known once the frame is built.
using FrameRef = std::shared_ptr<QPointer<detail::Dialog>>;

// The reference is read when the action runs, not when it is made, so it may still be empty here.
// Once the frame is destroyed the QPointer is null, and a late press neither closes anything nor
// calls `then`.
std::function<void()> closing(const FrameRef& frame, std::function<void()> then)
{
    return [frame, then = std::move(then)] {
        if (*frame)
            (*frame)->closeThen(then);
    };
}

OverlayHost* hostFor(const char* what)
{
    OverlayHost* host = OverlayHost::main();
    if (!host)
        Log::warning(QStringLiteral("A %1 dialog can't be shown: there is no window yet.").arg(QLatin1String(what)));
    return host;
}

// The reference must be filled before this is called, or Escape would find no frame and do
// nothing. `layer` can be a wrapper around the frame, as in edit(), which is why the frame is
// passed separately.
OverlayHandle open(OverlayHost* host, QWidget* layer, const FrameRef& frame, const QString& tag)
{
    OverlayOptions options;
    options.kind = OverlayKind::dialog;
    options.tag = tag;
    // Escape does what a tap outside the box does.
    options.onCancel = [frame] {
        if (*frame)
            (*frame)->outsideTap();
    };
    return host->open(layer, std::move(options));
}

// The settings that alert and confirm share.
template<typename Options>
detail::MessageDialogSettings messageSettings(const QString& message, const Options& options)
{
    // A template because the two option structs are unrelated types that merely name these fields
    // alike. Buttons, outside tap and veil are left for the caller to fill in.
    detail::MessageDialogSettings settings;
    settings.message = message;
    settings.icon = options.icon;
    settings.width = options.width;
    settings.height = options.height;
    settings.textAlign = options.textAlign;
    settings.padding = options.padding;
    return settings;
}

OverlayHandle showMessage(OverlayHost* host, const FrameRef& frame, detail::MessageDialogSettings settings, const QString& tag)
{
    auto* dialog = new detail::MessageDialog(std::move(settings));
    *frame = dialog;
    return open(host, dialog, frame, tag);
}

} // namespace

OverlayHandle UiDialog::alert(const QString& message, AlertOptions options)
{
    OverlayHost* host = hostFor("message");
    if (!host) {
        // With no dialog to take the icon, it would leak unless freed here; deleting a null icon
        // does nothing.
        delete options.icon;
        return {};
    }
    auto frame = std::make_shared<QPointer<detail::Dialog>>();
    // This empties options.onClose, so messageSettings, which gets the same options next, must not
    // come to read it.
    const auto close = closing(frame, std::move(options.onClose));
    detail::MessageDialogSettings settings = messageSettings(message, options);
    settings.buttons = UiButton::primary(close, options.buttonText, {.key = QStringLiteral("dialog-close")});
    settings.onOutsideTap = close;
    settings.barrier = routeBarrier;
    return showMessage(host, frame, std::move(settings), {});
}

OverlayHandle UiDialog::confirm(const QString& message, std::function<void()> onConfirm, ConfirmOptions options)
{
    OverlayHost* host = hostFor("confirmation");
    if (!host) {
        delete options.icon;
        return {};
    }
    auto frame = std::make_shared<QPointer<detail::Dialog>>();
    const auto cancel = closing(frame, std::move(options.onCancel));
    const auto confirm = closing(frame, std::move(onConfirm));

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(buttonGap);
    row->addWidget(UiButton::primary(cancel, QStringLiteral("Cancel"), {.key = QStringLiteral("dialog-cancel")}));
    row->addWidget(UiButton::submit(confirm, QStringLiteral("OK"), {.key = QStringLiteral("dialog-ok")}));

    detail::MessageDialogSettings settings = messageSettings(message, options);
    settings.buttons = buttons;
    // A tap outside counts as Cancel, so `onConfirm` is reached only through the OK button.
    settings.onOutsideTap = cancel;
    settings.barrier = overlayBarrier;
    return showMessage(host, frame, std::move(settings), updateTag);
}

OverlayHandle UiDialog::notice()
{
    OverlayHost* host = hostFor("notice");
    if (!host)
        return {};
    auto frame = std::make_shared<QPointer<detail::Dialog>>();
    const auto close = closing(frame, {});
    detail::MessageDialogSettings settings;
    settings.message = QStringLiteral("File Size ≤128KB");
    settings.width = noticeWidth;
    settings.height = 246;
    settings.buttons = UiButton::primary(close, QStringLiteral("Close"), {.key = QStringLiteral("dialog-close")});
    settings.onOutsideTap = close;
    settings.barrier = overlayBarrier;
    return showMessage(host, frame, std::move(settings), noticeTag);
}

OverlayHandle UiDialog::edit(UiDialogContent* child, double height, const QString& title, EditOptions options)
{
    OverlayHost* host = hostFor("editor");
    if (!host) {
        delete child;
        return {};
    }
    auto frame = std::make_shared<QPointer<detail::Dialog>>();
    auto* dialog = new detail::EditDialog(child,
        {
            .title = title,
            .width = options.width,
            .height = height,
            .onClose = std::move(options.onClose),
            .guideBuilder = std::move(options.guideBuilder),
            .introController = options.introController,
        });
    *frame = dialog;
    // The editor's help host wraps the whole frame; what it gives back is shown.
    QWidget* shown = Guide::edit(dialog);
    // Falls back to the bare frame when the guide gives back nothing. The reference still points
    // at the frame itself, so Escape reaches it through a wrapper too.
    return open(host, shown ? shown : dialog, frame, {});
}

OverlayHandle UiDialog::entryOf(const QWidget* inside)
{
    OverlayHost* host = OverlayHost::of(inside);
    if (!host)
        return {};
    const OverlayHandle entry = host->entryContaining(inside);
    // The widget may lie in an overlay entry of another kind; that gives an empty handle just as
    // no entry does, so callers need to test only isOpen().
    return entry.isOpen() && entry.kind() == OverlayKind::dialog ? entry : OverlayHandle();
}

bool UiDialog::close(const QWidget* inside)
{
    const OverlayHandle entry = entryOf(inside);
    if (!entry.isOpen())
        return false;
    // Goes straight to the entry instead of through a closing() action, so no `then` is passed
    // along.
    entry.close();
    return true;
}

} // namespace panel
