#pragma once

#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/views/components/dialog/button/button_editor.h"

#include <functional>
#include <memory>

namespace panel::detail {

// The editor of a set-only button: name, surname, icon and mode, then in
// mode normal the long-press interval and rows of device, command and
// delay, in mode press & release rows of device, press and release
// command. Both groups are kept while the mode switches; Save writes the
// group of the mode shown.
class SetOnlyButtonDialogContent : public ButtonEditor {
    Q_OBJECT
public:
    using OnApply = std::function<void(std::shared_ptr<SetOnlyTouchButton>)>;

    // Pads the record's empty row lists with one empty row each (which the
    // record keeps, also when the editor is cancelled).
    SetOnlyButtonDialogContent(std::shared_ptr<SetOnlyTouchButton> record, OnApply onApply, QWidget* parent = nullptr);

    bool isSaveEnabled() const override;

    SetOnlyTouchButtonMode mode() const { return m_mode; }
    qsizetype rowCount() const { return m_mode == SetOnlyTouchButtonMode::normal ? m_rows.size() : m_pressRows.size(); }

    void onButtonModeChanged(std::optional<SetOnlyTouchButtonMode> mode);
    void onIconChanged(std::optional<TouchIcon> icon);
    void onDeviceChanged(qsizetype k, const TouchDevice& device);
    void onItemAdd(qsizetype k);
    void onItemRemove(qsizetype k);
    void onPressDeviceChanged(qsizetype k, const TouchDevice& device);
    void onPressItemAdd(qsizetype k);
    void onPressItemRemove(qsizetype k);

    // The tour's demo fill and clear.
    void demoFill();
    void demoClear();

protected:
    QList<QWidget*> formRows() override;
    void apply() override;
    QWidget* wrapSave(ButtonBase* save) override;

private:
    struct Row {
        std::optional<TouchDevice> device;
        TextController* command = nullptr;
        int delay = 0;
    };
    struct PressRow {
        std::optional<TouchDevice> device;
        TextController* press = nullptr;
        TextController* release = nullptr;
    };

    OnApply m_onApply;
    TextController* m_nameCtrl = nullptr;
    TextController* m_surnameCtrl = nullptr;
    std::optional<TouchIcon> m_icon;
    int m_longPressTenths = 0;
    SetOnlyTouchButtonMode m_mode = SetOnlyTouchButtonMode::normal;
    QList<Row> m_rows;
    QList<PressRow> m_pressRows;
};

} // namespace panel::detail
