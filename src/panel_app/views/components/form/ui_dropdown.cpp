/*
 * Builds descriptions of two kinds of drop-down: a value field with a list, and a button that
 * opens a device's command menu. Nothing is shown here; each description carries a builder for its
 * visible part and one for its popup, to be run later with a controller. The builders therefore
 * capture copies of what they need. In both kinds a picked row closes the popup first and then
 * runs the caller's callback.
 */
#include "panel_app/views/components/form/ui_dropdown.h"

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/form/dropdown_popup_list.h"
#include "panel_app/views/components/form/fading_label.h"
#include "panel_app/views/components/others/ui_button.h"

#include <QFontMetrics>
#include <QPointer>

#include <cmath>

namespace panel::UiDropdown {

namespace {

constexpr qreal dropdownDefaultWidth = 360;

} // namespace

detail::DropdownDescription labelledList(LabelledList list)
{
    // The popup's fallback width is a whole number of pixels, while the description keeps the
    // exact one. These values are read before the list is moved into the popup builder below.
    const int width = static_cast<int>(std::lround(list.options.width.value_or(dropdownDefaultWidth)));
    const bool enabled = list.options.enabled;
    const std::optional<QString> valueLabel = list.valueLabel;
    const QString hint = list.hint;

    detail::DropdownDescription description;
    description.width = list.options.width.value_or(dropdownDefaultWidth);
    description.height = 32;
    description.enabled = enabled;
    description.error = list.error;
    description.childBuilder = [valueLabel, hint, enabled](DropdownController&) -> QWidget* {
        auto* label = new FadingLabel(valueLabel.value_or(hint));
        label->setPixelSize(14);
        label->setSideMargin(12);
        // The hint keeps its grey whether or not the field is enabled; only a real value changes
        // colour with that state.
        label->setColor(!valueLabel ? QColor(0xFF7A7B7Bu) : enabled ? QColor(0xFFF2F2F2u) : QColor(0xFF9E9E9Eu));
        return label;
    };
    // The callback is shared, so the popups built from this description use one callable. Each row
    // handler holds its own reference, which keeps the callable alive even if the pick destroys
    // the description.
    auto onPicked = std::make_shared<std::function<void(qsizetype)>>(std::move(list.onPicked));
    description.popupBuilder = [list = std::move(list), onPicked, width](QSize constraints, DropdownController& controller) -> QWidget* {
        // The handler runs long after this builder returns, when the controller may be gone, so it
        // keeps a guarded pointer instead of the reference.
        QPointer<DropdownController> owner(&controller);
        // A constraint without a positive width falls back to the width worked out above.
        return detail::dropdownPopupList({.labels = list.labels,
            .marked = list.selected,
            .emptyText = list.emptyText,
            .maxShownRows = list.options.maxShownItems,
            .width = constraints.width() > 0 ? constraints.width() : width,
            .keyPrefix = QStringLiteral("dropdown-popup-item-"),
            .onPress = [owner, onPicked](qsizetype index) {
                if (owner)
                    owner->close();
                // The pick may rebuild or remove the dropdown: nothing of it
                // is used after this call.
                if (*onPicked)
                    (*onPicked)(index);
            }});
    };
    return description;
}

detail::DropdownDescription command(const TouchDevice* device, std::function<void(const QString& name)> onSelected, CommandOptions options)
{
    // The names are copied now, so the builders never touch the device again. A null device gives
    // an empty list, which disables the button just as a device without commands does.
    const QStringList names = device ? device->presetCommands.keys() : QStringList();
    const bool enabled = !names.isEmpty();

    detail::DropdownDescription description;
    // Another device is another menu: an open popup of the old one closes.
    description.identity = device ? device->uuid : QString();
    description.customChild = true;
    description.alignRight = true;
    description.popupMinWidth = options.popupWidth.value_or(dropdownDefaultWidth);
    description.childBuilder = [enabled](DropdownController& controller) -> QWidget* {
        QPointer<DropdownController> owner(&controller);
        ButtonBase* button = UiButton::text(
            [owner] {
                // The button outlives no assumption about its controller: the guard is tested on
                // each press, and the press then toggles the popup.
                if (!owner)
                    return;
                if (owner->isOpen())
                    owner->close();
                else
                    owner->open();
            },
            QStringLiteral("Select ▾"),
            {.borderColor = QColor(0xFF2C2C2Cu),
                .disabledBorderColor = QColor(0xFF393939u),
                .disabledTextColor = QColor(0xFF797979u),
                .enabled = enabled,
                .height = 30,
                .textColor = QColor(0xFF919191u)});
        // A narrow inset: the menu shares its caption row with the label of
        // command fields as narrow as 190 px.
        QFont font = button->font();
        font.setPixelSize(14);
        // The least width is the text measured at 14 px plus 8 px on each side, so a label 60 px
        // wide gives 76 px.
        button->setMinimumWidth(QFontMetrics(font).horizontalAdvance(button->text()) + 2 * 8);
        return button;
    };
    // Shared for the same reason as in labelledList(): the handler's reference outlasts the
    // description.
    auto picked = std::make_shared<std::function<void(const QString&)>>(std::move(onSelected));
    description.popupBuilder = [names, picked](QSize constraints, DropdownController& controller) -> QWidget* {
        QPointer<DropdownController> owner(&controller);
        return detail::dropdownPopupList({.labels = names,
            .maxShownRows = 7,
            .width = constraints.width(),
            .keyPrefix = QStringLiteral("dropdown-popup-item-"),
            .onPress = [owner, names, picked](qsizetype index) {
                if (owner)
                    owner->close();
                // The index is checked against the captured names, the same list the rows were
                // made from, so a later change of the device's commands cannot shift the pick.
                if (*picked && index >= 0 && index < names.size())
                    (*picked)(names[index]);
            }});
    };
    return description;
}

} // namespace panel::UiDropdown
