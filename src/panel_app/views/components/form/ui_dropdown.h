#pragma once

#include "panel_app/views/components/form/dropdown.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace panel {

class TouchDevice;

// The builders of the program's drop-downs. Each describes a
// dropdown view: `new detail::Dropdown(UiDropdown::list(...))` shows one,
// `dropdown->setDescription(UiDropdown::list(...))` builds it again with new values.
namespace UiDropdown {

struct ListOptions {
    bool enabled = true;
    int maxShownItems = 7;      // rows shown before the list scrolls
    std::optional<qreal> width; // none: 360
};

// A choice from a list, already turned into labels: `selected` is the index
// of the current value among the items, `valueLabel` its label (none while
// no value is given); `onPicked` gets the index of the picked row.
struct LabelledList {
    QString hint;
    QString emptyText;
    const ErrorText* error = nullptr;
    std::optional<QString> valueLabel;
    QStringList labels;
    std::optional<qsizetype> selected;
    std::function<void(qsizetype index)> onPicked;
    ListOptions options;
};

detail::DropdownDescription labelledList(LabelledList list);

// A choice from `items`: the field shows labelOf(value), or the hint while
// there is no value; the popup has one 32 px row per item (key
// "dropdown-popup-item-" + label), the current value's row marked, or
// `emptyText` when there are no items. A pick closes the popup and then
// calls onChanged with the item.
template<typename T>
detail::DropdownDescription list(const QString& hint, const QString& emptyText, const ErrorText* error, const std::optional<T>& value,
    const std::function<QString(const T&)>& labelOf, const QList<T>& items, std::function<void(const T&)> onChanged, ListOptions options = {})
{
    LabelledList labelled{.hint = hint, .emptyText = emptyText, .error = error, .options = options};
    if (value)
        labelled.valueLabel = labelOf(*value);
    for (qsizetype i = 0; i < items.size(); ++i) {
        labelled.labels << labelOf(items[i]);
        if (value && !labelled.selected && items[i] == *value)
            labelled.selected = i;
    }
    if (onChanged) {
        labelled.onPicked = [items, onChanged = std::move(onChanged)](qsizetype index) {
            if (index >= 0 && index < items.size())
                onChanged(items[index]);
        };
    }
    return labelledList(std::move(labelled));
}

struct CommandOptions {
    std::optional<qreal> popupWidth; // the popup's least width; none: 360
};

// The "Select ▾" menu of a device's preset commands, its popup right-aligned
// under its button, one row per command name in the map's order: a pick
// closes the popup and then passes the command's name. Disabled without a
// device or without preset commands. Another device gives a fresh menu.
detail::DropdownDescription command(const TouchDevice* device, std::function<void(const QString& name)> onSelected, CommandOptions options = {});

} // namespace UiDropdown

} // namespace panel
