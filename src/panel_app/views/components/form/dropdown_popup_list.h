#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace panel::detail {

struct DropdownPopupListOptions {
    QStringList labels;
    std::optional<qsizetype> marked; // the row of the current value
    QString emptyText;               // shown in one row when there are no labels
    int maxShownRows = 7;            // further rows scroll
    int width = 360;
    // Row keys: this prefix and the label; none gives the rows no key.
    std::optional<QString> keyPrefix;
    std::function<void(qsizetype index)> onPress;
};

// The rows of a dropdown's popup, 32 px each, as many shown as fit in the
// limit and the rest scrolling; one row of the empty text when there are none.
QWidget* dropdownPopupList(DropdownPopupListOptions options);

} // namespace panel::detail
