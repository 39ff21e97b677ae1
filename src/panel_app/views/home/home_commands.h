#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace panel {

class HomeLogic;
class TouchConfig;

// The commands of the designer's toolbar, menus and window, and the debug
// tool's unlock taps, for the home controller, which notifies for them.
class HomeCommands {
public:
    // The dialogs that other parts of the program open, set at start-up; an
    // unset one logs that it is not available yet and opens nothing.
    struct Launchers {
        std::function<void()> deviceManagement;
        std::function<void()> triggerManagement;
        std::function<void()> transferManagement;
        std::function<void(std::function<void()> onApplied)> settings;
    };

    explicit HomeCommands(HomeLogic& home);

    void setLaunchers(Launchers launchers) { m_launchers = std::move(launchers); }

    // Create through the create dialog, after asking when a configuration is open.
    void onConfigurationNew();
    // Open a configuration file; ignored while a file dialog is open.
    QCoro::Task<> onConfigurationLoad();
    // Check, then export the configuration file ("orvane").
    QCoro::Task<> onConfigurationSave();
    // Check (asking on problems), then export a template without addresses.
    QCoro::Task<> onTemplateExport();
    // Shows or hides the management menu.
    void showSetting();
    // A management menu entry by its name; an unknown name does nothing.
    void onClickToolButton(const QString& name);
    void onSettingsButtonTap();
    // The management menu's dialogs: each opens its dialog and hides the menu.
    void onDeviceManage();
    void onTriggerManage();
    void onTransferManage();
    void startUsageGuide(QWidget* context);
    void exitUsageGuide();
    void onSupportButtonTap();
    void onSupportButtonEnter();
    void onSupportButtonExit();
    // The debug tool's unlock taps on the panel (the empty icon, the page title).
    void onEmptyIconTap();
    void onTitleTap();
    // Asks "Are you sure you want to exit the application?"; true closes.
    // A second call while the question is open answers false at once.
    QCoro::Task<bool> onWindowWillClose();

    // Screen state that the toolbar reads.
    bool busy() const { return m_busy; }
    bool toolMenuVisible() const { return m_toolMenuVisible; }
    bool supportHovered() const { return m_supportHovered; }
    // The entries of the management menu, in order.
    static const QStringList& toolNames();

private:
    void setBusy(bool value);
    void openFromToolMenu(const std::function<void()>& launcher, const QString& name);
    void installConfiguration(std::shared_ptr<TouchConfig> config, const QString& verb);
    static QCoro::Task<> exportProject(QPointer<HomeLogic> self, QString extension, QString fileName, std::shared_ptr<TouchConfig> config,
        QString what);

    HomeLogic& m_home;
    Launchers m_launchers;
    bool m_busy = false;
    bool m_toolMenuVisible = false;
    bool m_supportHovered = false;
    bool m_closeQuestionOpen = false;
};

} // namespace panel
