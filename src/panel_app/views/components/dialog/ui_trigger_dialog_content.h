#pragma once

#include "panel_app/views/components/dialog/device_status.h"
#include "panel_app/views/components/dialog/ui_dialog_content.h"
#include "panel_app/views/components/internal/editor_state.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace panel {

class ButtonBase;
class TouchConfig;
class Trigger;

namespace detail {
class ReachabilityChecks;
class TwoPageView;
} // namespace detail

// The return from the editor page to the table: `beforeUpdate` runs once
// the table is back (even when the dialog has closed meanwhile), then the
// table redraws, then `afterUpdate` runs and the table scrolls.
struct TriggerDialogBackOptions {
    std::function<void()> beforeUpdate;
    std::function<void()> afterUpdate;
    bool scrollToBottom = false;
};

// The trigger management dialog's content: the table of the open
// configuration's triggers with the reachability of each address, and on a
// second page the form that adds or edits one. It works on the
// configuration's own trigger records: a save or a confirmed delete changes
// them at once, and closing the dialog keeps every change.
class UiTriggerDialogContent : public UiDialogContent, public detail::EditorState {
    Q_OBJECT
public:
    explicit UiTriggerDialogContent(std::shared_ptr<TouchConfig> config, QWidget* parent = nullptr);
    ~UiTriggerDialogContent() override;

    using BackOptions = TriggerDialogBackOptions;

    // 0 the table, 1 the editor page (which `pageChild` becomes).
    void switchPage(int index, QWidget* pageChild = nullptr);
    void onBack(BackOptions options = {});
    void onAdd();
    void onEdit(const std::shared_ptr<Trigger>& trigger);
    void onWillDelete(const std::shared_ptr<Trigger>& trigger);
    void onCancelDelete();
    void onDelete();
    void ping(const std::shared_ptr<Trigger>& trigger);

    int currentPage() const;
    QWidget* editorPage() const { return m_editorPage; }
    const std::shared_ptr<Trigger>& awaitingDelete() const { return m_awaitingDelete; }
    // The shown status (invalid without an entry).
    detail::DeviceStatus status(const QString& uuid) const;
    int runningPings() const;
    QScrollArea* table() const { return m_table; }

protected:
    void rebuild() override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTablePage();
    QWidget* buildTableRow(const std::shared_ptr<Trigger>& trigger, int index);
    QWidget* buildDeleteRow();
    bool hasRows() const;

    std::shared_ptr<TouchConfig> m_config;
    detail::ReachabilityChecks* m_checks;
    std::shared_ptr<Trigger> m_awaitingDelete;
    int m_savedOffset = 0;
    bool m_firstShown = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    detail::TwoPageView* m_pages = nullptr;
    QWidget* m_editorHolder = nullptr;
    QPointer<QWidget> m_editorPage;
    QStackedWidget* m_tableArea = nullptr;
    QScrollArea* m_table = nullptr;
    QWidget* m_rowsView = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
};

} // namespace panel
