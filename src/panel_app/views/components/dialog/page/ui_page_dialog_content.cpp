/*
 * Builds and runs the form for a page's two names and its tab icon. The edits live in two text
 * controllers and m_icon, seeded from the page and written back by save(). rebuild() passes the
 * result of enabled() on to the submit button. save() and cancel() share m_ended, so only the
 * first of them to go through takes effect. The guided tour drives the same form from outside,
 * through callbacks attached around the Save button.
 */
#include "panel_app/views/components/dialog/page/ui_page_dialog_content.h"

#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/icon_preset.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/form/icon_picker.h"
#include "panel_app/views/components/form/name_input.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/internal/dialog_content.h"
#include "panel_app/views/components/internal/editor_dialog_scaffold.h"
#include "panel_app/views/guide/app_guide_step.h"
#include "panel_app/views/home/home_logic.h"

#include <QPointer>
#include <QVBoxLayout>

namespace panel {

namespace {

constexpr qreal columnWidth = 410;
// The fields lie right of the required star's 10-px column; the icon
// dropdown leaves room for its 8-px gap and 32-px preview, ending with them.
constexpr qreal nameWidth = columnWidth - 10;
// With the column at 410, the names get 410 - 10 = 400 and the icon dropdown 400 - 8 - 32 = 360.
constexpr qreal iconWidth = nameWidth - 8 - 32;

// The presets yield SvgTouchIcon values while the picker takes TouchIcon, so the list is converted
// item by item, anew on each call.
QList<TouchIcon> tabIcons()
{
    QList<TouchIcon> icons;
    for (const SvgTouchIcon& icon : TouchPresets::icons().tabIcons())
        icons << icon;
    return icons;
}

} // namespace

UiPageDialogContent::UiPageDialogContent(std::shared_ptr<TouchPage> page, std::function<void()> onSave, QWidget* parent)
    : UiDialogContent(parent)
    , m_page(std::move(page))
    , m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("page-editor"));
    // The lines below, save() and exitTour() go through the tab unchecked, so a page without one
    // gets it here. It is set on the page itself and therefore stays after Cancel.
    if (!m_page->tab)
        m_page->tab = std::make_shared<TouchTab>();
    m_friendlyNameCtrl = new TextController(m_page->friendlyName, this);
    m_tabNameCtrl = new TextController(m_page->tab->name, this);
    m_icon = m_page->tab->icon;

    m_friendlyName = new detail::NameInput({.label = QStringLiteral("Friendly Name:"),
        .controller = m_friendlyNameCtrl,
        .hint = QStringLiteral("Input friendly name"),
        .required = true,
        .maxLength = 60,
        .width = nameWidth,
        .onValidate = validator()});
    m_friendlyName->setObjectName(QStringLiteral("page-friendly-name"));
    m_tabName = new detail::NameInput({.label = QStringLiteral("Tab Name:"),
        .controller = m_tabNameCtrl,
        .hint = QStringLiteral("Input the tab name"),
        .required = true,
        .maxLength = 30,
        .width = nameWidth,
        .onValidate = validator()});
    m_tabName->setObjectName(QStringLiteral("page-tab-name"));
    m_iconPicker = new detail::IconPicker({.icons = tabIcons(),
        .icon = m_icon,
        .label = QStringLiteral("Tab Icon:"),
        .onChanged = [this](std::optional<TouchIcon> icon) { onIconChanged(std::move(icon)); },
        .width = iconWidth});
    m_iconPicker->setObjectName(QStringLiteral("page-tab-icon"));

    auto* body
        = new detail::DialogContent({.children = {m_friendlyName, m_tabName, m_iconPicker}, .width = columnWidth, .padding = QMargins(0, 20, 0, 20)});
    m_scaffold = new detail::EditorDialogScaffold({.body = body,
        .submitEnabled = enabled(),
        .onCancel = [this] { cancel(); },
        .onSubmit = [this] { save(); },
        .submitWrapper = [this](QWidget*, ButtonBase* submit) -> QWidget* {
            // The tour holds these past the dialog's life (it is left
            // after Save closed the dialog): none may reach a dead form.
            QPointer<UiPageDialogContent> self(this);
            // onExit captures the shared page instead of the form, so leaving the tour still
            // empties the page when the form is gone; the other three callbacks then do nothing.
            new AppGuideStep19(submit,
                {.onClear =
                        [self] {
                            if (self)
                                self->clearForm();
                        },
                    .onFill =
                        [self] {
                            if (self)
                                self->demoFill();
                        },
                    .onSave =
                        [self] {
                            if (self)
                                self->save();
                        },
                    .onExit = [page = m_page] { exitTour(*page); }});
            return nullptr;
        }});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
}

UiPageDialogContent::~UiPageDialogContent() = default;

void UiPageDialogContent::rebuild()
{
    // The scaffold is made late in the constructor. A rebuild before that is skipped, and the
    // scaffold takes the state from its submitEnabled option instead.
    if (m_scaffold)
        m_scaffold->setSubmitEnabled(enabled());
}

void UiPageDialogContent::save()
{
    // enabled() is tested here as well as on the button, because the tour calls save() directly.
    if (m_ended || !enabled())
        return;
    // Set before the save action runs, so a save() or cancel() that arrives during the action
    // returns at once.
    m_ended = true;
    // The page is filled before the action, which may hand this same object to the caller.
    m_page->friendlyName = m_friendlyNameCtrl->text();
    m_page->tab->name = m_tabNameCtrl->text();
    m_page->tab->icon = m_icon;
    // The save action runs while the dialog is still open; the dialog then
    // closes itself, whatever the action opened on top of it.
    if (m_onSave)
        m_onSave();
    UiDialog::close(this);
}

void UiPageDialogContent::cancel()
{
    if (m_ended)
        return;
    // Nothing needs undoing: the edits never left the controllers and m_icon.
    m_ended = true;
    UiDialog::close(this);
}

// Serves the picker's own callback as well as demoFill() and clearForm(). The picker gets a
// complete new set of options, so list, label, callback and width are repeated from the
// constructor; one left out would hold its default.
void UiPageDialogContent::onIconChanged(std::optional<TouchIcon> icon)
{
    m_icon = std::move(icon);
    detail::IconPickerOptions options{.icons = tabIcons(),
        .icon = m_icon,
        .label = QStringLiteral("Tab Icon:"),
        .onChanged = [this](std::optional<TouchIcon> changed) { onIconChanged(std::move(changed)); },
        .width = iconWidth};
    m_iconPicker->setOptions(std::move(options));
}

void UiPageDialogContent::demoFill()
{
    const QList<TouchIcon> icons = tabIcons();
    // first() needs a non-empty list; without preset icons the choice is cleared instead.
    onIconChanged(icons.isEmpty() ? std::nullopt : std::optional<TouchIcon>(icons.first()));
    m_tabNameCtrl->setText(QStringLiteral("Demo Tab Name"));
    m_friendlyNameCtrl->setText(QStringLiteral("Demo Layout Title"));
}

// Only the fields are emptied; the page keeps its values, unlike in exitTour().
void UiPageDialogContent::clearForm()
{
    onIconChanged(std::nullopt);
    m_tabNameCtrl->setText(QString());
    m_friendlyNameCtrl->setText(QString());
}

// Static because the tour may end after the form is destroyed. The page must have a tab, which the
// form's constructor ensures. Without a registered HomeLogic the page is emptied and no screen is
// updated.
void UiPageDialogContent::exitTour(TouchPage& page)
{
    page.friendlyName.clear();
    page.tab->name.clear();
    page.tab->icon.reset();
    if (HomeLogic* home = StateContainer::instance().find<HomeLogic>())
        home->update();
}

} // namespace panel
