#pragma once

#include "panel_app/domain/touch_icon.h"
#include "panel_app/views/components/form/ui_dropdown_pickers.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace panel {

class UiIconPreview;
class UiLabeled;

namespace detail {

class Dropdown;

struct IconPickerOptions {
    QList<TouchIcon> icons;        // offered in the menu
    std::optional<TouchIcon> icon; // the current one
    QString label;
    // A picked, recoloured or uploaded icon, or none when the preview's
    // delete button was pressed.
    UiDropdown::IconChanged onChanged;
    std::optional<qreal> width; // none: 360
    bool required = false;
};

// The icon field of the button editors: a caption over the icon menu and,
// 8 px to its right, the preview of the current icon with its delete button.
// It keeps nothing: the owner holds the icon and builds the field again.
class IconPicker : public QWidget {
    Q_OBJECT
public:
    explicit IconPicker(IconPickerOptions options, QWidget* parent = nullptr);

    // The owner's rebuild with the new icon (an open menu stays open).
    void setOptions(IconPickerOptions options);

    Dropdown* dropdown() const { return m_dropdown; }
    UiIconPreview* preview() const { return m_preview; }
    UiLabeled* labeled() const { return m_labeled; }

private:
    void build();

    IconPickerOptions m_options;
    UiLabeled* m_labeled = nullptr;
    QWidget* m_row = nullptr;
    Dropdown* m_dropdown = nullptr;
    UiIconPreview* m_preview = nullptr;
};

} // namespace detail
} // namespace panel
