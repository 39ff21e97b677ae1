#pragma once

#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/views/components/dialog/button/button_editor.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace panel::detail {

// The editor of a get-only button: its device, name, message, the rows of
// its query commands, its icon and the background the message is shown on.
// Save waits for a device and for the background to have been drawn.
class GetOnlyButtonDialogContent : public ButtonEditor {
    Q_OBJECT
public:
    using OnApply = std::function<void(std::shared_ptr<GetOnlyTouchButton>)>;

    // Pads an empty command list with one empty command (kept after Cancel).
    GetOnlyButtonDialogContent(std::shared_ptr<GetOnlyTouchButton> record, OnApply onApply, QWidget* parent = nullptr);

    bool isSaveEnabled() const override;

    void onDeviceChanged(const TouchDevice& device);
    void onIconChanged(std::optional<TouchIcon> icon);
    void onBackgroundImageChanged(const std::optional<QByteArray>& bytes);
    void onBackgroundImageValidityChanged(bool valid);
    void onCommandAdd();
    void onCommandRemove(qsizetype k);

protected:
    QList<QWidget*> formRows() override;
    void apply() override;

private:
    // The JSON text a picked background may take.
    qint64 backgroundRoom() const;

    OnApply m_onApply;
    std::optional<TouchDevice> m_device;
    std::optional<TouchIcon> m_icon;
    QByteArray m_bgBytes;
    // What the edited record's background takes of the configuration's
    // text now: 0 for a button not in it yet.
    qint64 m_storedBgText = 0;
    bool m_bgValid = false;
    TextController* m_nameCtrl = nullptr;
    TextController* m_msgCtrl = nullptr;
    QList<TextController*> m_commands;
};

} // namespace panel::detail
