#pragma once

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/domain/touch_color.h"
#include "panel_app/domain/touch_icon.h"
#include "panel_app/views/components/form/on_validate.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace panel {

class TextController;

namespace detail {

// The fields of the button editors that stand on the shared pickers: the
// tested command, the icon, the colour and the background image. The
// editors build them only through these functions, so each field's look
// lives in one place.
namespace ButtonEditorFields {

struct CommandField {
    QString label;
    TextController* controller = nullptr; // the editor's
    std::optional<TouchDevice> device;    // the row's or the button's; checks its format
    bool required = true;
    OnValidate onValidate;
    QWidget* sideChild = nullptr; // the row's delete and add buttons
    std::optional<qreal> width;   // none: 360
};

// A command with its device's preset menu and the format check.
QWidget* testableCommand(CommandField field);

struct IconField {
    QString label = QStringLiteral("Icon:");
    QList<TouchIcon> icons;
    std::optional<TouchIcon> icon;
    // The new icon, or none when the preview's delete cleared it.
    std::function<void(std::optional<TouchIcon>)> onChanged;
    std::optional<qreal> width;
};

// The button icons of the presets, in their order.
QList<TouchIcon> buttonIcons();

// An optional icon from the presets, with a preview that can clear it.
QWidget* icon(IconField field);

struct ColorField {
    QString label;
    QList<TouchColor> colors;
    std::optional<TouchColor> color;
    std::function<void(const TouchColor&)> onChanged;
    std::optional<qreal> width;
};

// A colour from the presets; "Select a color" while none is chosen.
QWidget* color(ColorField field);

struct BackgroundField {
    QString label;
    QByteArray image;
    // Picked bytes, or none when the choice was cancelled.
    std::function<void(const std::optional<QByteArray>&)> onChanged;
    // Whether the shown bytes decode; told after the field has been drawn.
    std::function<void(bool)> onValidityChanged;
    // The JSON text a picked image may take in the configuration.
    std::function<qint64()> room;
};

// The background image with its upload box.
QWidget* background(BackgroundField field);

} // namespace ButtonEditorFields
} // namespace detail
} // namespace panel
