#pragma once

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/domain/touch_color.h"
#include "panel_app/domain/touch_icon.h"
#include "panel_app/views/components/form/on_validate.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QObject;

namespace panel {

class ButtonBase;
class SinkTouchButton;
class SourceTouchButton;
class TextController;
class UiDialogContent;

namespace detail {

class ButtonGroup;

// The rows that both matrix wizards share. A row model's text controllers
// write every change straight into the row's button, so a step view can be
// thrown away and built again from its buttons without losing input.

struct SourceButtonEditItem {
    std::shared_ptr<SourceTouchButton> button;
    TextController* nameCtrl = nullptr;
    TextController* valueCtrl = nullptr;

    // Controllers owned by `owner`, starting with the button's texts.
    static SourceButtonEditItem make(std::shared_ptr<SourceTouchButton> button, QObject* owner);
    QList<TextController*> controllers() const { return {nameCtrl, valueCtrl}; }
};

struct SinkButtonEditItem {
    std::shared_ptr<SinkTouchButton> button;
    TextController* nameCtrl = nullptr;
    TextController* setCmdCtrl = nullptr;
    TextController* setNullCmdCtrl = nullptr;
    TextController* getCmdCtrl = nullptr;
    TextController* getResultCtrl = nullptr;

    static SinkButtonEditItem make(std::shared_ptr<SinkTouchButton> button, QObject* owner);
    QList<TextController*> controllers() const { return {nameCtrl, setCmdCtrl, setNullCmdCtrl, getCmdCtrl, getResultCtrl}; }
};

// New rows: "Source-<number>" with the button icon "In", "SINK-<number>"
// with "Out" (no icon when the preset has none of that name).
std::shared_ptr<SourceTouchButton> newSourceButton(int number);
std::shared_ptr<SinkTouchButton> newSinkButton(int number);

// The button icons that the rows' icon pickers offer.
QList<TouchIcon> buttonIconChoices();

struct SourceRowOptions {
    int row = 1; // k, counted from 1
    SourceButtonEditItem item;
    bool canDelete = true;
    bool iconRequired = false;
    OnValidate onValidate;
    std::function<void()> onDelete;
    std::function<void(std::optional<TouchIcon>)> onIconChanged;
    std::function<void(const TouchColor&)> onColorChanged;
};
// Delete, "Button Name k:", "Value k:", "Color k:", "Icon k:" (key "source-row-k").
QWidget* sourceRow(SourceRowOptions options);

struct SinkRowOptions {
    int row = 1;
    SinkButtonEditItem item;
    const TouchDevice* device = nullptr; // whose presets the command fields offer
    bool canDelete = true;
    bool iconRequired = false;
    OnValidate onValidate;
    std::function<void()> onDelete;
    std::function<void(std::optional<TouchIcon>)> onIconChanged;
};
// Delete, "Button Name k:", "Set Command k:", "Set Null Command k:", "Get
// Command k:", "Expected Results k:", "Icon k:" (key "sink-row-k").
QWidget* sinkRow(SinkRowOptions options);

// The add button under the rows ("row-add").
ButtonBase* addRowButton(bool enabled, std::function<void()> onAdd);

// A step's title line.
QLabel* stepHeader(const QString& text);

// A step's footer: the note at the left, the button pair at the right.
struct StepFooter {
    QWidget* view = nullptr;
    QLabel* note = nullptr;
    ButtonGroup* buttons = nullptr;
};
StepFooter stepFooter(const QString& note, const QString& cancelLabel, const QString& submitLabel, std::function<void()> onCancel,
    std::function<void()> onSubmit);

// The device that the sinks name by `uuid` in the open configuration, none
// when there is none of that UUID.
std::optional<TouchDevice> configuredDevice(const std::optional<QString>& uuid);
// Shows the wizard that `build` makes (1300 × 660), its help button
// explaining the matrix buttons. Its device selectors list the devices of
// the configuration open when they are built.
void showMatrixWizard(const std::function<UiDialogContent*()>& build, const QString& title);

} // namespace detail
} // namespace panel
