#pragma once

#include "panel_app/views/components/dialog/device_status.h"
#include "panel_app/views/components/dialog/ui_dialog_content.h"
#include "panel_app/views/components/internal/editor_state.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace panel {

class TouchConfig;
class TouchDevice;

namespace detail {
class ReachabilityChecks;
class TwoPageView;
} // namespace detail

// The return of an editor page to the table: `beforeUpdate` changes the
// configuration (even when the dialog closed meanwhile), `afterUpdate` runs
// once the table is redrawn.
struct DeviceListBackOptions {
    std::function<void()> beforeUpdate;
    std::function<void()> afterUpdate;
    bool scrollToBottom = false;
};

// "Device Management": the devices of the open configuration with the
// reachability of each, add, edit, delete, each device's command set and
// keep-alive, and the template import. It works on the configuration's own
// device records: each editor page applies its change when it saves, a
// delete when it is confirmed; the dialog itself has no Save or Cancel.
//
// Keys: "device-table" (the rows' scroll area), "device-empty", one
// "device-row-<uuid>" per device with "device-name", "device-address",
// "device-status", "device-commands", "device-keep-alive", "device-edit" and
// "device-delete" inside, the confirmation "device-delete-confirm" with
// "device-delete-yes" and "device-delete-no", "device-import" (or
// "device-import-waiting" while an import runs) and "device-add".
class UiDeviceManagementDialogContent : public UiDialogContent, public detail::EditorState {
    Q_OBJECT
public:
    // Takes what the user chose of a template just read into the open
    // configuration (the application state does, with its theme and listeners).
    using TemplateMerge = std::function<void(const std::shared_ptr<TouchConfig>& templateConfig, bool devices, bool pages, bool settings)>;

    // `config`, the open configuration, is required (std::logic_error without one).
    UiDeviceManagementDialogContent(std::shared_ptr<TouchConfig> config, TemplateMerge mergeTemplate, QWidget* parent = nullptr);
    ~UiDeviceManagementDialogContent() override;

    using BackOptions = DeviceListBackOptions;

    // The two-page list.
    void switchPage(int index, QWidget* pageChild = nullptr);
    void onBack(BackOptions options = {});

    // The editor pages.
    void onAdd();
    void onEdit(const QString& uuid);
    void onCommandsEdit(const QString& uuid);
    void onKeepAliveEdit(const QString& uuid);

    // The delete confirmation and the delete.
    void onWillDelete(const QString& uuid);
    void onCancelDelete();
    void onDelete();

    // The reachability check of one device.
    void ping(const QString& uuid);

    // The template import, and its waiting flag.
    QCoro::Task<> onLoadTemplate();
    void updateWaiting(bool waiting);

    detail::DeviceStatus status(const QString& uuid) const;
    bool isWaiting() const { return m_waiting; }
    std::optional<QString> awaitingDelete() const { return m_awaitingDelete; }
    detail::TwoPageView* pages() const { return m_pages; }
    QScrollArea* table() const { return m_table; }
    detail::ReachabilityChecks* checks() const { return m_checks; }

protected:
    void rebuild() override;

private:
    QWidget* buildTablePage();
    QWidget* buildHeader();
    QWidget* buildTableRow(const TouchDevice& device);
    QWidget* buildDeleteConfirmation();
    void rebuildRows();
    void rebuildImport();
    void scrollTable(bool toBottom);
    void pingAll();
    bool isShown() const;

    std::shared_ptr<TouchConfig> m_config;
    TemplateMerge m_mergeTemplate;
    detail::ReachabilityChecks* m_checks = nullptr;
    std::optional<QString> m_awaitingDelete;
    int m_savedTableOffset = 0;
    bool m_waiting = false;

    detail::TwoPageView* m_pages = nullptr;
    QWidget* m_tableArea = nullptr;
    QVBoxLayout* m_tableAreaLayout = nullptr;
    QWidget* m_header = nullptr;
    QScrollArea* m_table = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_importSlot = nullptr;
};

} // namespace panel
