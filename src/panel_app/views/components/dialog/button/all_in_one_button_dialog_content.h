#pragma once

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/views/components/dialog/button/button_editor.h"
#include "panel_app/views/components/internal/reorderable_list_view2.h"

#include <functional>
#include <memory>

namespace panel {

class TouchLayoutElement;

namespace detail {

// The editor of an all-in-one button: its name and icon, the order in
// which its members run (dragged into place) and the delay before each
// member from the second on (0 to 10 s). Rows are never added or removed.
class AllInOneButtonDialogContent : public ButtonEditor {
    Q_OBJECT
public:
    using OnApply = std::function<void(std::shared_ptr<AllInOneTouchButton>)>;
    static constexpr int maxDelay = 10;

    // A record without members takes the current page's buttons that it
    // can run, in page order, each with delay 0.
    AllInOneButtonDialogContent(std::shared_ptr<AllInOneTouchButton> record, OnApply onApply, QWidget* parent = nullptr);

    bool isSaveEnabled() const override;

    const QList<std::shared_ptr<TouchLayoutElement>>& members() const { return m_members; }
    const QList<int>& delays() const { return m_delays; }
    ReorderableListView2* list() const { return m_list; }

    // A drop: `newIndex` counts before the row is taken out.
    void onReorder(int oldIndex, int newIndex);
    // The slider of row `index` (from 1) moved to `position`.
    void onDelayIntervalChanged(double position, qsizetype index);
    void onIconChanged(std::optional<TouchIcon> icon);

    // The name and icon shown for a member's button.
    static QString memberName(const ITouchButton* button);
    static std::optional<TouchIcon> memberIcon(const ITouchButton* button);

protected:
    QList<QWidget*> formRows() override;
    void apply() override;

private:
    QWidget* memberRow(qsizetype index);

    OnApply m_onApply;
    TextController* m_nameCtrl = nullptr;
    TextController* m_surnameCtrl = nullptr;
    std::optional<TouchIcon> m_icon;
    QList<std::shared_ptr<TouchLayoutElement>> m_members;
    QList<int> m_delays;
    QPointer<ReorderableListView2> m_list;
};

} // namespace detail
} // namespace panel
