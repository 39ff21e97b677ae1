#pragma once

#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/value/touch_button_role.h"
#include "panel_app/views/components/dialog/button/button_editor.h"

#include <functional>
#include <memory>

namespace panel::detail {

// The editor of the two buttons of matrix switching, which turns one into
// the other: a source has a value and a colour, a sink a device (not a hex
// one) and its set, set-null, get commands and expected result. The fields
// of both roles are kept; Save builds the role shown, with a new identity.
class SourceAndSinkButtonDialogContent : public ButtonEditor {
    Q_OBJECT
public:
    // Receives a SourceTouchButton or a SinkTouchButton.
    using OnApply = std::function<void(std::shared_ptr<SourceAndSinkTouchButton>)>;

    SourceAndSinkButtonDialogContent(std::shared_ptr<SourceAndSinkTouchButton> record, OnApply onApply, QWidget* parent = nullptr);

    bool isSaveEnabled() const override;

    TouchButtonRole role() const { return m_role; }

    void onRoleChanged(TouchButtonRole role);
    void onDeviceChanged(const TouchDevice& device);
    void onColorChanged(const TouchColor& color);
    void onIconChanged(std::optional<TouchIcon> icon);

protected:
    QList<QWidget*> formRows() override;
    void apply() override;

private:
    TouchButtonRole m_role;
    OnApply m_onApply;
    TextController* m_nameCtrl = nullptr;
    std::optional<TouchIcon> m_icon;
    TextController* m_valueCtrl = nullptr;
    std::optional<TouchColor> m_color;
    std::optional<TouchDevice> m_device;
    TextController* m_setCmdCtrl = nullptr;
    TextController* m_setNullCmdCtrl = nullptr;
    TextController* m_getCmdCtrl = nullptr;
    TextController* m_responseCtrl = nullptr;
};

} // namespace panel::detail
