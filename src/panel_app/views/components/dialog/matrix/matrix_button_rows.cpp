/*
 * Builds the parts from which the matrix wizards put their steps together: row models, row
 * widgets, the add and delete buttons, a step's title and its footer. A row model ties text
 * controllers to a shared button object, and the row widgets are built around those controllers
 * and the button's present icon and colour. Typed text therefore reaches the button by itself,
 * while icon and colour choices go out through the callbacks in the row options and are the
 * caller's to store. The row functions keep no state, so a caller may drop a row's widgets and
 * build them again from the same model.
 */
#include "panel_app/views/components/dialog/matrix/matrix_button_rows.h"

#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/color_preset.h"
#include "panel_app/domain/device/open_devices.h"
#include "panel_app/domain/icon_preset.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/icon_picker.h"
#include "panel_app/views/components/form/multiline_input.h"
#include "panel_app/views/components/form/name_input.h"
#include "panel_app/views/components/form/source_value_input.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_dropdown_pickers.h"
#include "panel_app/views/components/form/ui_labeled.h"
#include "panel_app/views/components/internal/button_group.h"
#include "panel_app/views/components/others/ui_button.h"
#include "panel_app/views/guide/edit_guide_step.h"
#include "panel_app/views/guide/guide.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace panel::detail {

namespace {

// A controller whose every change lands in the button's field.
template<typename Button, typename Holder>
TextController* writingInto(const std::shared_ptr<Button>& button, QString Holder::*field, QObject* owner)
{
    // The controller gets the field's present text before the connection is made, so starting it
    // writes nothing back.
    auto* controller = new TextController((*button).*field, owner);
    // The controller belongs to `owner` and can outlive its row. A shared pointer in the
    // connection would keep a removed button alive for as long; with the weak one, late changes to
    // a button that is gone are dropped.
    std::weak_ptr<Button> target = button;
    QObject::connect(controller, &TextController::textChanged, controller, [target, field](const QString& text) {
        if (const std::shared_ptr<Button> held = target.lock())
            (*held).*field = text;
    });
    return controller;
}

// A row that must stay gets this button disabled rather than left out, so its fields still line up
// with those of the other rows.
ButtonBase* deleteRowButton(bool enabled, std::function<void()> onDelete)
{
    ButtonBase* button = UiButton::icon(std::move(onDelete), QStringLiteral("icon-delete-setbtn"),
        {.enabled = enabled,
            .height = 40,
            .iconColor = QColor::fromRgba(0xFFDA4D4B),
            .key = QStringLiteral("row-delete"),
            .minWidth = 40,
            .size = 32});
    button->setRowEdit(ButtonBase::RowEdit::deletes);
    return button;
}

// Sets the fields side by side from the left with their tops aligned, then evens out the heights
// of their captions. The new row has no parent; the caller places it.
QWidget* rowOf(const QString& key, QList<QWidget*> fields)
{
    auto* row = new QWidget;
    row->setObjectName(key);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Every field after the delete button starts with its 10-px column of the
    // required star: that column is the space between fields, which keeps
    // the sink row within its 1250-wide column and clear of a drag handle.
    layout->setSpacing(0);
    for (QWidget* field : fields)
        layout->addWidget(field, 0, Qt::AlignTop);
    // The stretch takes the spare width, so the fields keep their own widths and stay at the left.
    layout->addStretch(1);
    // A command's caption row holds its preset menu and is taller than a
    // bare caption: every caption row takes the tallest one's height, so
    // that the fields' boxes stand on one line.
    const QList<UiLabeled*> captions = row->findChildren<UiLabeled*>();
    // The search covers all descendants, so captions nested inside the fields are found too, but
    // only because adding the fields to the layout has already made them children of the row.
    // Captions 20, 28 and 20 high all get a minimum of 28.
    int tallest = 0;
    for (const UiLabeled* labeled : captions)
        tallest = std::max(tallest, labeled->captionHeight());
    for (UiLabeled* labeled : captions)
        labeled->setCaptionMinimumHeight(tallest);
    return row;
}

// Names a widget and hands it back, so that fields can be named inside the list given to rowOf. It
// replaces any object name that the widget had before.
QWidget* keyed(QWidget* widget, const QString& key)
{
    widget->setObjectName(key);
    return widget;
}

// The presets are asked at each call. The SvgTouchIcon found is wrapped as a TouchIcon by hand,
// because the conditional needs one type for both of its outcomes.
std::optional<TouchIcon> presetButtonIcon(const QString& name)
{
    const std::optional<SvgTouchIcon> icon = TouchPresets::icons().buttonIcon(name);
    return icon ? std::optional<TouchIcon>(*icon) : std::nullopt;
}

} // namespace

// The item shares ownership of the button, whereas the controllers hold it only weakly. The
// controller pointers are plain and stay valid only as long as `owner` lives.
SourceButtonEditItem SourceButtonEditItem::make(std::shared_ptr<SourceTouchButton> button, QObject* owner)
{
    // The parameter is empty after this move, so the controllers below have to be bound through
    // item.button.
    SourceButtonEditItem item{.button = std::move(button)};
    // writingInto deduces the class of the field apart from that of the button: a pointer to an
    // inherited member has the base class's type, and a single template parameter would not match
    // it.
    item.nameCtrl = writingInto(item.button, &SourceTouchButton::name, owner);
    item.valueCtrl = writingInto(item.button, &SourceTouchButton::value, owner);
    return item;
}

// Works as for a source, with one controller for each text of the row. The controller
// getResultCtrl edits expResponse, which the row shows as "Expected Results".
SinkButtonEditItem SinkButtonEditItem::make(std::shared_ptr<SinkTouchButton> button, QObject* owner)
{
    SinkButtonEditItem item{.button = std::move(button)};
    item.nameCtrl = writingInto(item.button, &SinkTouchButton::name, owner);
    item.setCmdCtrl = writingInto(item.button, &SinkTouchButton::setCommand, owner);
    item.setNullCmdCtrl = writingInto(item.button, &SinkTouchButton::setNullCommand, owner);
    item.getCmdCtrl = writingInto(item.button, &SinkTouchButton::getCommand, owner);
    item.getResultCtrl = writingInto(item.button, &SinkTouchButton::expResponse, owner);
    return item;
}

std::shared_ptr<SourceTouchButton> newSourceButton(int number)
{
    return std::make_shared<SourceTouchButton>(
        SourceTouchButton::Options{.icon = presetButtonIcon(QStringLiteral("In")), .name = QStringLiteral("Source-") + QString::number(number)});
}

std::shared_ptr<SinkTouchButton> newSinkButton(int number)
{
    return std::make_shared<SinkTouchButton>(
        SinkTouchButton::Options{.icon = presetButtonIcon(QStringLiteral("Out")), .name = QStringLiteral("SINK-") + QString::number(number)});
}

// Copies the preset icons into a list of the wider TouchIcon type. Each row calls this for its own
// picker, so it runs once per row whenever a step redraws.
QList<TouchIcon> buttonIconChoices()
{
    QList<TouchIcon> icons;
    for (const SvgTouchIcon& icon : TouchPresets::icons().buttonIcons())
        icons << icon;
    return icons;
}

// The text fields work on the item's controllers and so follow the live text. The colour menu and
// the icon picker get the button's values as they are now, which is why the steps build the rows
// again after either has changed.
QWidget* sourceRow(SourceRowOptions options)
{
    const QString k = QString::number(options.row);
    const SourceButtonEditItem& item = options.item;
    auto* name = new NameInput({.label = QStringLiteral("Button Name ") + k + QLatin1Char(':'),
        .controller = item.nameCtrl,
        .hint = QStringLiteral("Input the button name"),
        .required = true,
        .maxLength = 25,
        .width = 200,
        .onValidate = options.onValidate});
    // Both text fields need onValidate, so it is copied into each; the other callbacks have a
    // single user and are moved.
    auto* value = new SourceValueInput(
        {.label = QStringLiteral("Value ") + k + QLatin1Char(':'), .controller = item.valueCtrl, .width = 232, .onValidate = options.onValidate});
    auto* colorMenu = new Dropdown(UiDropdown::colorPicker(ColorPreset::all(), item.button->color, std::move(options.onColorChanged), 152));
    auto* color = new UiLabeled({.label = QStringLiteral("Color ") + k + QLatin1Char(':'), .child = colorMenu, .width = 152});
    auto* icon = new IconPicker({.icons = buttonIconChoices(),
        .icon = item.button->icon,
        .label = QStringLiteral("Icon ") + k + QLatin1Char(':'),
        .onChanged = std::move(options.onIconChanged),
        .width = 234,
        .required = options.iconRequired});
    return rowOf(QStringLiteral("source-row-") + k,
        {deleteRowButton(options.canDelete, std::move(options.onDelete)), keyed(name, QStringLiteral("row-name")),
            keyed(value, QStringLiteral("row-value")), keyed(color, QStringLiteral("row-color")), keyed(icon, QStringLiteral("row-icon"))});
}

// The device pointer may be null, as it is until a device has been chosen; all three command
// fields receive the same one. The expected result is no command and is built as a plain input
// without a device.
QWidget* sinkRow(SinkRowOptions options)
{
    const QString k = QString::number(options.row);
    const SinkButtonEditItem& item = options.item;
    auto* name = new NameInput({.label = QStringLiteral("Button Name ") + k + QLatin1Char(':'),
        .controller = item.nameCtrl,
        .hint = QStringLiteral("Input the button name"),
        .required = true,
        .maxLength = 25,
        .width = 130,
        .onValidate = options.onValidate});
    // Captures by reference, which holds because it is used up before sinkRow returns. For row 2
    // the label "Set Command" becomes "Set Command 2:".
    const auto command = [&](const QString& label, TextController* controller, qreal width, bool required, const QString& key) {
        return MultilineInput::command({.controller = controller,
            .device = options.device,
            .label = label + QLatin1Char(' ') + k + QLatin1Char(':'),
            .onValidate = options.onValidate,
            .required = required,
            .boxHeight = 32,
            .boxWidth = width,
            .key = key});
    };
    QWidget* set = command(QStringLiteral("Set Command"), item.setCmdCtrl, 190, true, QStringLiteral("row-set-command"));
    // Of the three commands this is the one not marked as required.
    QWidget* setNull = command(QStringLiteral("Set Null Command"), item.setNullCmdCtrl, 222, false, QStringLiteral("row-set-null-command"));
    QWidget* get = command(QStringLiteral("Get Command"), item.getCmdCtrl, 192, true, QStringLiteral("row-get-command"));
    auto* result = new MultilineInput({.label = QStringLiteral("Expected Results ") + k + QLatin1Char(':'),
        .controller = item.getResultCtrl,
        .hint = QStringLiteral("Input the response value"),
        .required = true,
        .boxWidth = 180,
        .boxHeight = 32,
        .key = QStringLiteral("row-expected-result"),
        .onValidate = options.onValidate});
    auto* icon = new IconPicker({.icons = buttonIconChoices(),
        .icon = item.button->icon,
        .label = QStringLiteral("Icon ") + k + QLatin1Char(':'),
        .onChanged = std::move(options.onIconChanged),
        .width = 144,
        .required = options.iconRequired});
    // With the delete button's 40, the widths given above (130, 190, 222, 192, 180 and 144) come
    // to 1098. That leaves 152 of the 1250-wide column for everything else in the row, so widening
    // a field eats into it.
    return rowOf(QStringLiteral("sink-row-") + k,
        {deleteRowButton(options.canDelete, std::move(options.onDelete)), keyed(name, QStringLiteral("row-name")),
            keyed(set, QStringLiteral("row-set")), keyed(setNull, QStringLiteral("row-set-null")), keyed(get, QStringLiteral("row-get")),
            keyed(result, QStringLiteral("row-result")), keyed(icon, QStringLiteral("row-icon"))});
}

// Whether it is enabled is settled when it is built, as is its theme colour; showRows makes a new
// one on each redraw to follow the row count.
ButtonBase* addRowButton(bool enabled, std::function<void()> onAdd)
{
    ButtonBase* button = UiButton::icon(std::move(onAdd), QStringLiteral("icon-add-setbtn"),
        {.enabled = enabled,
            .height = 40,
            .iconColor = Theme::current().primaryColor(),
            .key = QStringLiteral("row-add"),
            .minWidth = 40,
            .size = 32});
    button->setRowEdit(ButtonBase::RowEdit::adds);
    return button;
}

QLabel* stepHeader(const QString& text)
{
    auto* header = new QLabel(text);
    header->setObjectName(QStringLiteral("step-header"));
    // Without a fixed format QLabel guesses, and would render text that looks like HTML as markup.
    header->setTextFormat(Qt::PlainText);
    header->setContentsMargins(20, 10, 20, 0);
    header->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
    return header;
}

// Submit starts disabled, and the step has to enable it once it has judged its rows. The layout
// makes the note and the buttons children of the view, so they live and die with it; the view
// itself has no parent until the step places it.
StepFooter stepFooter(const QString& note, const QString& cancelLabel, const QString& submitLabel, std::function<void()> onCancel,
    std::function<void()> onSubmit)
{
    StepFooter footer;
    footer.view = new QWidget;
    footer.view->setObjectName(QStringLiteral("step-footer"));
    auto* layout = new QHBoxLayout(footer.view);
    layout->setContentsMargins(20, 0, 20, 30);
    footer.note = new QLabel(note);
    footer.note->setObjectName(QStringLiteral("step-note"));
    footer.note->setTextFormat(Qt::PlainText);
    // A light grey: the darker greys do not read on the dialog's #424242.
    footer.note->setStyleSheet(QStringLiteral("color: #BDBDBD; font-size: 14px;"));
    footer.buttons = new ButtonGroup({.cancelLabel = cancelLabel,
        .submitLabel = submitLabel,
        .submitEnabled = false,
        .onCancel = std::move(onCancel),
        .onSubmit = std::move(onSubmit)});
    layout->addWidget(footer.note, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(footer.buttons, 0, Qt::AlignVCenter);
    return footer;
}

std::optional<TouchDevice> configuredDevice(const std::optional<QString>& uuid)
{
    // An absent and an empty UUID both mean that no device was named, so an empty one never
    // matches an entry whose own UUID is empty.
    if (!uuid || uuid->isEmpty())
        return std::nullopt;
    // The first match wins, and the caller gets a copy that later changes to the open devices do
    // not reach.
    for (const TouchDevice& device : OpenDevices::current()) {
        if (device.uuid == *uuid)
            return device;
    }
    return std::nullopt;
}

// Calls `build` exactly once and before it returns, so callers may pass a lambda that captures
// their locals by reference.
void showMatrixWizard(const std::function<UiDialogContent*()>& build, const QString& title)
{
    UiDialog::edit(build(), 660, title,
        {.guideBuilder = [](QWidget*, QWidget* box) -> QWidget* {
             // The guide step is given the dialog's box, and the builder returns null because it
             // has no widget to hand over.
             new EditGuideStep(box, TouchButtonType::matrix);
             return nullptr;
         },
            .introController = &Guide::editCtrl(),
            .width = 1300});
}

} // namespace panel::detail
