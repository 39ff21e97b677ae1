#pragma once

#include "panel_app/domain/touch_theme.h"
#include "panel_app/domain/value/ip_mode.h"
#include "panel_app/platform/core/observable.h"
#include "panel_app/views/components/dialog/ui_dialog_content.h"
#include "panel_app/views/components/internal/editor_state.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace panel {

class ButtonBase;
class TextController;
class TouchConfig;

namespace detail {
class Dropdown;
class EditorDialogScaffold;
class ImageUploader;
struct ImageUploaderOptions;
class IpModeSelector;
} // namespace detail

// The settings of the whole panel: theme, logo, background and its
// transparency, the state refresh interval and the panel's Ethernet set-up.
// Nothing changes before Save, which writes into `config`, the open
// configuration, and hands it to `commit` (the application state takes it
// again). A value left at its default
// (none) is stored as none, so the configuration keeps following the default.
class UiSettingsDialogContent : public UiDialogContent, public detail::EditorState {
    Q_OBJECT
public:
    static constexpr int minInterval = 5;
    static constexpr int maxInterval = 120;

    using Commit = std::function<void(std::shared_ptr<TouchConfig> config)>;

    UiSettingsDialogContent(std::shared_ptr<TouchConfig> config, Commit commit, std::function<void()> onApplied, QWidget* parent = nullptr);
    ~UiSettingsDialogContent() override;

    void onThemeChanged(const TouchTheme& theme);
    void onLogoChanged(const std::optional<QByteArray>& bytes);
    void onBackgroundChanged(const std::optional<QByteArray>& bytes);
    void onTransparencyChanged(double position);
    void onIntervalChanged(double position);
    void onIpModeChanged(IpMode mode);
    void onSave();
    void onCancel();

    bool saveEnabled() const;

    const std::optional<TouchTheme>& theme() const { return m_theme; }
    std::optional<double> transparency() const { return m_bgTransparency; }
    std::optional<int> interval() const { return m_stateRefreshInterval; }
    IpMode ipMode() const { return m_ipMode; }
    TextController* ipText() const { return m_ethIp; }
    TextController* maskText() const { return m_ethMask; }

protected:
    void rebuild() override;

private:
    QWidget* buildBody();
    detail::ImageUploaderOptions logoOptions();
    detail::ImageUploaderOptions backgroundOptions();
    // The JSON text a picked logo (or background) may take: the
    // configuration as Save would write it, without that image.
    qint64 imageRoom(bool logo) const;
    void setLogoValid(bool valid);
    void setBackgroundValid(bool valid);
    void showValues();

    std::shared_ptr<TouchConfig> m_config;
    Commit m_commit;
    std::function<void()> m_onApplied;
    std::optional<TouchTheme> m_theme;
    std::optional<QByteArray> m_logoBytes;
    std::optional<QByteArray> m_bgBytes;
    std::optional<double> m_bgTransparency;
    std::optional<int> m_stateRefreshInterval;
    IpMode m_ipMode = IpMode::unaltered;
    TextController* m_ethIp = nullptr;
    TextController* m_ethMask = nullptr;
    TextController* m_ethGateway = nullptr;
    bool m_bgValid = false;
    bool m_logoValid = false;
    bool m_done = false;
    Observable<double> m_transparencyPosition;
    Observable<double> m_intervalPosition;

    detail::EditorDialogScaffold* m_scaffold = nullptr;
    detail::Dropdown* m_themePicker = nullptr;
    detail::ImageUploader* m_logo = nullptr;
    detail::ImageUploader* m_background = nullptr;
    QLabel* m_transparencyText = nullptr;
    QLabel* m_intervalText = nullptr;
    detail::IpModeSelector* m_ipModeSelector = nullptr;
    QWidget* m_staticFields = nullptr;
};

} // namespace panel
