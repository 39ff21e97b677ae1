#pragma once

#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/views/components/dialog/button/button_editor.h"

#include <functional>
#include <memory>

namespace panel {

class UiInput;

namespace detail {

// The editor of a set & get button: one device, a name, the long-press
// interval, the icon for an unmatched status and the get command, then one
// to five statuses across, each with its set command, expected result
// (unique among the statuses), delay and icon. A record holding more than
// five shows and keeps them all; statuses are then only removed, not added.
class SetAndGetButtonDialogContent : public ButtonEditor {
    Q_OBJECT
public:
    using OnApply = std::function<void(std::shared_ptr<SetAndGetTouchButton>)>;
    static constexpr qsizetype maxStatuses = 5;

    // Pads an empty status list with one empty status (kept after Cancel).
    // Expected results and status icons that a record holds fewer of than
    // set commands are read as empty.
    SetAndGetButtonDialogContent(std::shared_ptr<SetAndGetTouchButton> record, OnApply onApply, QWidget* parent = nullptr);

    bool isSaveEnabled() const override;

    qsizetype statusCount() const { return m_statuses.size(); }

    void onDeviceChanged(const TouchDevice& device);
    // None: the icon for unmatched status; else the icon of status k.
    void onIconChanged(std::optional<qsizetype> k, std::optional<TouchIcon> icon);
    void onStatusAdd(qsizetype k);
    void onStatusRemove(qsizetype k);

protected:
    QList<QWidget*> formRows() override;
    void apply() override;

private:
    struct Status {
        std::optional<TouchIcon> icon;
        TextController* setCommand = nullptr;
        TextController* expected = nullptr;
        int delay = 0;
    };

    Status newStatus();
    QWidget* statusLine(qsizetype i);
    // Every expected-result field checks its uniqueness again.
    void recheckExpected(const TextController* changed);

    OnApply m_onApply;
    std::optional<TouchDevice> m_device;
    std::optional<TouchIcon> m_defaultIcon;
    TextController* m_nameCtrl = nullptr;
    TextController* m_getCmdCtrl = nullptr;
    int m_longPressTenths = 0;
    QList<Status> m_statuses;
    QList<QPointer<UiInput>> m_expectedInputs;
};

} // namespace detail
} // namespace panel
