/*
 * Turns a request to add or edit a button into an open editor dialog. The options are first
 * reduced to one kind, which settles the title, the size and the help, while the form inside is
 * picked by the class of the record itself, be it the given one or a blank one from the factory.
 * The caller's callback is wrapped to fit that class and passed down to the form, which hands it
 * the new record after Save.
 */
#include "panel_app/views/components/dialog/button/button_edit_dialog.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/button/touch_button_factory.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/components/dialog/button/all_in_one_button_dialog_content.h"
#include "panel_app/views/components/dialog/button/get_only_button_dialog_content.h"
#include "panel_app/views/components/dialog/button/set_and_get_button_dialog_content.h"
#include "panel_app/views/components/dialog/button/set_only_button_dialog_content.h"
#include "panel_app/views/components/dialog/button/source_and_sink_button_dialog_content.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/others/ui_button.h"
#include "panel_app/views/guide/app_guide_step.h"
#include "panel_app/views/guide/edit_guide_step.h"
#include "panel_app/views/guide/guide.h"

#include <QVBoxLayout>

#include <stdexcept>

namespace panel {

namespace {

// The callback of a kind editor: the new record handed on as a button.
template<typename T>
std::function<void(std::shared_ptr<T>)> typed(const ButtonApply& onApply)
{
    // The callback is copied into the lambda, so it stays usable after the caller's own is gone.
    // The empty check matters because calling an empty std::function throws.
    return [onApply](std::shared_ptr<T> button) {
        if (onApply)
            onApply(std::move(button));
    };
}

} // namespace

namespace ButtonEditDialog {

TouchButtonType kindOf(const ButtonEditDialogOptions& options)
{
    // An explicit type wins over the type of the given button. With neither, the editor opens for
    // a new set-only button.
    const TouchButtonType kind = options.type ? *options.type : options.button ? options.button->type() : TouchButtonType::setOnly;
    return kind == TouchButtonType::sourceAndSink ? TouchButtonType::source : kind;
}

QString title(TouchButtonType kind, bool adding)
{
    // The reverse of the mapping in kindOf(): source and sink share one label, so a record opened
    // as a source is still titled with the combined name.
    const TouchButtonType labelled = kind == TouchButtonType::source || kind == TouchButtonType::sink ? TouchButtonType::sourceAndSink : kind;
    return (adding ? QStringLiteral("Add ") : QStringLiteral("Edit ")) + UiButton::touchButtonLabel(labelled) + QStringLiteral(" Button");
}

QSizeF size(TouchButtonType kind)
{
    // Only set & get is wide and low, 1080 × 580. All-in-one gets 640 × 660 and the other kinds
    // 560 × 660.
    const qreal width = kind == TouchButtonType::setAndGet ? 1080 : kind == TouchButtonType::allInOne ? 640 : 560;
    const qreal height = kind == TouchButtonType::setAndGet ? 580 : 660;
    return {width, height};
}

} // namespace ButtonEditDialog

UiButtonDialogContent::UiButtonDialogContent(std::shared_ptr<ITouchButton> button, ButtonApply onApply, QWidget* parent)
    : UiDialogContent(parent)
    , m_button(std::move(button))
{
    // The casts look at the record's class, not at its type(), and the first match wins. A null
    // record fails every cast and so ends in the throw as well.
    if (auto setOnly = std::dynamic_pointer_cast<SetOnlyTouchButton>(m_button))
        m_editor = new detail::SetOnlyButtonDialogContent(setOnly, typed<SetOnlyTouchButton>(onApply));
    else if (auto getOnly = std::dynamic_pointer_cast<GetOnlyTouchButton>(m_button))
        m_editor = new detail::GetOnlyButtonDialogContent(getOnly, typed<GetOnlyTouchButton>(onApply));
    else if (auto setAndGet = std::dynamic_pointer_cast<SetAndGetTouchButton>(m_button))
        m_editor = new detail::SetAndGetButtonDialogContent(setAndGet, typed<SetAndGetTouchButton>(onApply));
    else if (auto matrix = std::dynamic_pointer_cast<SourceAndSinkTouchButton>(m_button))
        m_editor = new detail::SourceAndSinkButtonDialogContent(matrix, typed<SourceAndSinkTouchButton>(onApply));
    else if (auto allInOne = std::dynamic_pointer_cast<AllInOneTouchButton>(m_button))
        m_editor = new detail::AllInOneButtonDialogContent(allInOne, typed<AllInOneTouchButton>(onApply));
    else
        throw std::logic_error("Button type not implemented: ITouchButton.");
    setObjectName(QStringLiteral("button-editor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The editor was made without a parent; adding it to the layout makes it a child of this
    // content, which then deletes it.
    layout->addWidget(m_editor);
}

void showButtonEditDialog(ButtonApply onApply, ButtonEditDialogOptions options)
{
    const TouchButtonType kind = ButtonEditDialog::kindOf(options);
    const bool adding = !options.button;
    std::shared_ptr<ITouchButton> record = options.button;
    // A new button starts from a record that names nothing but its type, so the other values are
    // left to the factory.
    if (!record)
        record = TouchButtonFactory::fromJson(Json{{"type", enumName(kind).toStdString()}});
    // No record from the factory means no dialog. This also keeps a null record away from the
    // content's constructor, which would throw.
    if (!record)
        return;
    const QSizeF size = ButtonEditDialog::size(kind);
    // The builder captures the kind by value, since it may run when this function's locals are
    // gone.
    UiDialog::edit(new UiButtonDialogContent(std::move(record), std::move(onApply)), size.height(), ButtonEditDialog::title(kind, adding),
        {.guideBuilder = [kind](QWidget*, QWidget* box) -> QWidget* {
             // The kind's help and the tour both point at the whole box.
             new EditGuideStep(box, kind);
             new AppGuideStep26(box);
             return nullptr;
         },
            .introController = &Guide::editCtrl(),
            .width = size.width()});
}

} // namespace panel
