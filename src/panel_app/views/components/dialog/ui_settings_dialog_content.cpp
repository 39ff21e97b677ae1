/*
 * Edits the panel's settings on working copies and writes them to the configuration only on Save.
 * The constructor loads the stored values, builds the form from them and wraps it in a scaffold
 * with the submit and cancel actions. Controls report to the change handlers, which update the
 * copies and refresh what is shown; validity reports and mode changes end in rebuild(), which sets
 * the submit button from saveEnabled(). An unset value is shown as its default but stays unset
 * until its control reports one. Saving writes, commits, closes the dialog and then calls the
 * applied callback, in that order.
 */
#include "panel_app/views/components/dialog/ui_settings_dialog_content.h"

#include "panel_app/domain/config/config_size.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/theme_preset.h"
#include "panel_app/domain/touch_defaults.h"
#include "panel_app/platform/ui/animation.h"
#include "panel_app/utils/helper/argument_error.h"
#include "panel_app/utils/helper/subnet_mask.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/form/address_input.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/image_uploader.h"
#include "panel_app/views/components/form/radio_row_selector.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_dropdown_pickers.h"
#include "panel_app/views/components/form/ui_labeled.h"
#include "panel_app/views/components/form/ui_slider.h"
#include "panel_app/views/components/internal/editor_dialog_scaffold.h"

#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace std::chrono_literals;

namespace panel {

namespace {

constexpr int bodyWidth = 370;
constexpr int sliderWidth = 360;
// Seconds between the two ends of the interval slider: 120 - 5 = 115. A position p from 0 to 1
// stands for 115 * p + 5 seconds, rounded.
constexpr int intervalSpan = UiSettingsDialogContent::maxInterval - UiSettingsDialogContent::minInterval;

// To the nearest whole number, halves upwards.
int rounded(double value)
{
    // Unlike std::round, this sends negative halves up too: 2.5 gives 3 and -2.5 gives -2.
    return static_cast<int>(std::floor(value + 0.5));
}

// The stored text, or none for a blank one.
std::optional<QString> unlessBlank(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return text;
}

QLabel* valueText(const QString& key)
{
    auto* label = new QLabel;
    label->setObjectName(key);
    label->setStyleSheet(QStringLiteral("color: #F2F2F2; background: transparent;"));
    return label;
}

} // namespace

// The stored values are loaded before buildBody() because the controls take them at creation, and
// showValues() comes after it because it writes to labels made there. With a null `config` the
// members keep their initial values: the form still opens, but onSave() writes nothing.
UiSettingsDialogContent::UiSettingsDialogContent(std::shared_ptr<TouchConfig> config, Commit commit, std::function<void()> onApplied, QWidget* parent)
    : UiDialogContent(parent)
    , m_config(std::move(config))
    , m_commit(std::move(commit))
    , m_onApplied(std::move(onApplied))
{
    setObjectName(QStringLiteral("settings-dialog"));
    m_ethIp = new TextController(this);
    m_ethMask = new TextController(this);
    m_ethGateway = new TextController(this);
    if (const std::shared_ptr<TouchConfig>& open = m_config) {
        m_theme = open->theme;
        m_logoBytes = open->logo;
        if (open->background) {
            m_bgBytes = open->background->imageBytes;
            m_bgTransparency = open->background->transparency;
        }
        m_stateRefreshInterval = open->stateRefreshInterval;
        if (open->network) {
            const TouchNetwork& network = *open->network;
            m_ipMode = network.mode;
            m_ethIp->setText(network.ip.value_or(QString()));
            m_ethGateway->setText(network.gateway.value_or(QString()));
            try {
                m_ethMask->setText(prefixLength2subnetMask(network.prefixLength).value_or(QString()));
            } catch (const ArgumentError&) {
                // A damaged file must not keep the settings shut: the mask
                // starts empty and has to be given again.
                Log::warning(
                    QStringLiteral("The stored subnet prefix length %1 is out of range; the subnet mask starts empty.").arg(*network.prefixLength));
            }
        }
    }

    // The callbacks are held by other objects; through this pointer, one that runs after the
    // editor is destroyed does nothing.
    QPointer<UiSettingsDialogContent> self(this);
    m_scaffold = new detail::EditorDialogScaffold({
        .body = buildBody(),
        .submitEnabled = false,
        .onCancel =
            [self] {
                if (self)
                    self->onCancel();
            },
        .onSubmit =
            [self] {
                if (self)
                    self->onSave();
            },
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    showValues();
    rebuild();
}

UiSettingsDialogContent::~UiSettingsDialogContent()
{
    dispose();
}

// Runs while the scaffold's arguments are being put together, so m_scaffold is still null
// throughout. The column keeps its fixed width at the top left, and the stretch below it takes the
// spare height.
QWidget* UiSettingsDialogContent::buildBody()
{
    QPointer<UiSettingsDialogContent> self(this);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    auto* column = new QWidget;
    column->setFixedWidth(bodyWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    layout->addWidget(column, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch(1);

    m_themePicker = new detail::Dropdown(UiDropdown::themePicker(
        m_theme.value_or(TouchDefaults::theme()),
        [self](const TouchTheme& theme) {
            if (self)
                self->onThemeChanged(theme);
        },
        ThemePreset::all()));
    m_themePicker->setObjectName(QStringLiteral("settings-theme"));
    columnLayout->addWidget(new UiLabeled({.label = QStringLiteral("Theme Color:"), .child = m_themePicker}));

    m_logo = new detail::ImageUploader(logoOptions());
    m_logo->setObjectName(QStringLiteral("settings-logo"));
    columnLayout->addWidget(m_logo);

    m_background = new detail::ImageUploader(backgroundOptions());
    m_background->setObjectName(QStringLiteral("settings-background"));
    columnLayout->addWidget(m_background);

    m_transparencyText = valueText(QStringLiteral("settings-transparency-value"));
    auto* transparency = new UiSlider({.value = &m_transparencyPosition, .width = sliderWidth, .onChanged = [self](double position) {
                                           if (self)
                                               self->onTransparencyChanged(position);
                                       }});
    transparency->setObjectName(QStringLiteral("settings-transparency"));
    columnLayout->addWidget(new UiLabeled({.label = QStringLiteral("Transparency:"), .child = transparency, .trailing = m_transparencyText}));

    m_intervalText = valueText(QStringLiteral("settings-interval-value"));
    auto* interval = new UiSlider({.value = &m_intervalPosition, .width = sliderWidth, .onChanged = [self](double position) {
                                       if (self)
                                           self->onIntervalChanged(position);
                                   }});
    interval->setObjectName(QStringLiteral("settings-interval"));
    columnLayout->addWidget(new UiLabeled({.label = QStringLiteral("Refresh interval for states:"), .child = interval, .trailing = m_intervalText}));

    m_ipModeSelector = new detail::IpModeSelector(m_ipMode, [self](IpMode mode) {
        if (self)
            self->onIpModeChanged(mode);
    });
    m_ipModeSelector->setObjectName(QStringLiteral("settings-ip-mode"));
    columnLayout->addWidget(m_ipModeSelector);

    // Built once: the texts outlive a switch of the mode and back, and the
    // hidden fields keep what they last reported.
    m_staticFields = new QWidget;
    m_staticFields->setObjectName(QStringLiteral("settings-static-fields"));
    auto* fields = new QVBoxLayout(m_staticFields);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(0);
    auto* ip = new detail::AddressInput({.label = QStringLiteral("IPv4 Address:"), .controller = m_ethIp, .onValidate = validator()});
    ip->setObjectName(QStringLiteral("settings-ip"));
    auto* mask
        = new detail::AddressInput({.label = QStringLiteral("Subnet Mask:"), .controller = m_ethMask, .subnetMask = true, .onValidate = validator()});
    mask->setObjectName(QStringLiteral("settings-mask"));
    auto* gateway = new detail::AddressInput({.label = QStringLiteral("Gateway:"), .controller = m_ethGateway, .onValidate = validator()});
    gateway->setObjectName(QStringLiteral("settings-gateway"));
    fields->addWidget(ip);
    fields->addWidget(mask);
    fields->addWidget(gateway);
    // Shown only once it has a parent: shown before, it would open as a
    // window of its own for a moment and take the activation from the program's.
    columnLayout->addWidget(m_staticFields);
    m_staticFields->setVisible(m_ipMode == IpMode::static_);
    return body;
}

// Called again after each new logo, so the image has to come from m_logoBytes; read from the
// configuration, it would put the stored logo back. The room is a callback because it depends on
// the background held at the time of asking.
detail::ImageUploaderOptions UiSettingsDialogContent::logoOptions()
{
    QPointer<UiSettingsDialogContent> self(this);
    return {
        .label = QStringLiteral("Logo:"),
        .bordered = true,
        .image = m_logoBytes.value_or(TouchDefaults::logoImageBytes()),
        .size = QSize(200, 54),
        .alignment = Qt::AlignHCenter | Qt::AlignBottom,
        .fit = detail::ImageFit::contain,
        .onChanged =
            [self](const std::optional<QByteArray>& bytes) {
                if (self)
                    self->onLogoChanged(bytes);
            },
        .onValidityChanged =
            [self](bool valid) {
                if (self)
                    self->setLogoValid(valid);
            },
        .room = [self] { return self ? self->imageRoom(true) : 0; },
    };
}

detail::ImageUploaderOptions UiSettingsDialogContent::backgroundOptions()
{
    QPointer<UiSettingsDialogContent> self(this);
    return {
        .label = QStringLiteral("Background:"),
        .zoomable = true,
        .image = m_bgBytes.value_or(TouchDefaults::backgroundImageBytes()),
        .size = QSize(150, 90),
        .alignment = Qt::AlignCenter,
        .fit = detail::ImageFit::cover,
        .onChanged =
            [self](const std::optional<QByteArray>& bytes) {
                if (self)
                    self->onBackgroundChanged(bytes);
            },
        .onValidityChanged =
            [self](bool valid) {
                if (self)
                    self->setBackgroundValid(valid);
            },
        .room = [self] { return self ? self->imageRoom(false) : 0; },
    };
}

qint64 UiSettingsDialogContent::imageRoom(bool logo) const
{
    const std::shared_ptr<TouchConfig>& config = m_config;
    if (!config)
        return ConfigSize::imageRoom(0);
    // Both images as stored now, then this dialog's other image in place of its stored one.
    const std::optional<QByteArray> storedBackground = config->background ? config->background->imageBytes : std::nullopt;
    // For example, with a configuration of 50000, a stored logo of 8000, a stored background of
    // 30000 and a newly picked background of 20000, the room for a logo is reckoned from 50000 -
    // 8000 - 30000 + 20000 = 32000. Leaving the stored logo in would count the picture about to be
    // replaced.
    const qint64 others = ConfigSize::textSize(*config) - ConfigSize::bytesTextSize(config->logo) - ConfigSize::bytesTextSize(storedBackground)
        + ConfigSize::bytesTextSize(logo ? m_bgBytes : m_logoBytes);
    return ConfigSize::imageRoom(others);
}

void UiSettingsDialogContent::showValues()
{
    // Only the label is rounded: 0.254 shows as 25% while the position stays 0.254.
    const double transparency = m_bgTransparency.value_or(TouchBackground::defaultTransparency);
    m_transparencyText->setText(QString::number(rounded(100 * transparency)) + QLatin1Char('%'));
    m_transparencyPosition.set(transparency);
    // Many positions share one second. With 30 s shown and the pointer at 0.22, 115 * 0.22 = 25.3
    // rounds to 25, plus 5 is 30, so the position is left alone; setting it to 25 / 115 = 0.217
    // would pull the handle away from the pointer. The cast to double keeps that division from
    // truncating to 0.
    const int interval = m_stateRefreshInterval.value_or(TouchConfig::defaultStateRefreshInterval);
    m_intervalText->setText(QString::number(interval) + QLatin1Char('s'));
    // A position set from the slider itself stays where the pointer put it.
    if (rounded(intervalSpan * m_intervalPosition.value()) + minInterval != interval)
        m_intervalPosition.set(double(interval - minInterval) / intervalSpan);
}

bool UiSettingsDialogContent::saveEnabled() const
{
    // Both flags start false and change only through the uploaders' reports, so Save stays
    // disabled until both images have been reported valid.
    if (!m_logoValid || !m_bgValid)
        return false;
    if (m_ipMode == IpMode::static_)
        return enabled();
    // Outside static mode the address fields are hidden and onSave() does not read them, so the
    // check goes through enabledFilter() with their controllers instead of enabled().
    return enabledFilter({m_ethIp, m_ethMask, m_ethGateway});
}

void UiSettingsDialogContent::rebuild()
{
    // Null while buildBody() runs; a validity report arriving then is kept in its flag and taken
    // up by the constructor's closing call.
    if (m_scaffold)
        m_scaffold->setSubmitEnabled(saveEnabled());
}

void UiSettingsDialogContent::setLogoValid(bool valid)
{
    if (valid == m_logoValid)
        return;
    m_logoValid = valid;
    rebuild();
}

void UiSettingsDialogContent::setBackgroundValid(bool valid)
{
    if (valid == m_bgValid)
        return;
    m_bgValid = valid;
    rebuild();
}

void UiSettingsDialogContent::onThemeChanged(const TouchTheme& theme)
{
    // Themes are compared by name alone. While m_theme is empty the test fails, so picking the
    // default theme stores it explicitly.
    if (m_theme && m_theme->name == theme.name)
        return;
    m_theme = theme;
    QPointer<UiSettingsDialogContent> self(this);
    m_themePicker->setDescription(UiDropdown::themePicker(
        theme,
        [self](const TouchTheme& picked) {
            if (self)
                self->onThemeChanged(picked);
        },
        ThemePreset::all()));
}

void UiSettingsDialogContent::onLogoChanged(const std::optional<QByteArray>& bytes)
{
    // No bytes means no new picture: the earlier one stays, so this handler never returns the logo
    // to unset.
    if (!bytes)
        return;
    m_logoBytes = bytes;
    m_logo->setOptions(logoOptions());
}

void UiSettingsDialogContent::onBackgroundChanged(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return;
    // From here on imageRoom(true) counts this picture instead of the stored one, so a larger
    // background leaves less for the logo.
    m_bgBytes = bytes;
    m_background->setOptions(backgroundOptions());
}

void UiSettingsDialogContent::onTransparencyChanged(double position)
{
    // Drops a repeat of the stored position. An empty value equals no position, so the first
    // report is stored even when it matches the default.
    if (m_bgTransparency && *m_bgTransparency == position)
        return;
    m_bgTransparency = position;
    showValues();
}

void UiSettingsDialogContent::onIntervalChanged(double position)
{
    // Position 0 gives 5 s and 1 gives 120 s; 0.5 gives 57.5, rounded to 58, plus 5 = 63 s. The
    // clamp holds a position outside 0 to 1 to these limits.
    const int interval = rounded(intervalSpan * std::clamp(position, 0.0, 1.0)) + minInterval;
    if (m_stateRefreshInterval == interval)
        return;
    m_stateRefreshInterval = interval;
    showValues();
}

void UiSettingsDialogContent::onIpModeChanged(IpMode mode)
{
    // Needed at the end: only a change into static mode scrolls, not a second pick of it.
    const IpMode before = m_ipMode;
    m_ipMode = mode;
    // The marks move on the next turn: the press that picked the mode is
    // still running inside the radio whose action the rebuild replaces.
    QPointer<detail::IpModeSelector> selector = m_ipModeSelector;
    QTimer::singleShot(0, this, [selector, mode] {
        if (selector)
            selector->rebuild(mode);
    });
    m_staticFields->setVisible(mode == IpMode::static_);
    rebuild();
    if (mode != IpMode::static_ || before == IpMode::static_)
        return;
    // Once the new fields are laid out, bring them into view.
    QPointer<UiSettingsDialogContent> self(this);
    QTimer::singleShot(Animation::scaled(300ms), this, [self] {
        if (!self || !self->m_scaffold->scrollArea())
            return;
        // The maximum is read now, not when the mode changed, because it grows only once the shown
        // fields have been laid out.
        QScrollBar* bar = self->m_scaffold->scrollArea()->verticalScrollBar();
        QPropertyAnimation* animation = Animation::animate(bar, "value", bar->maximum(), 150ms);
        if (animation)
            animation->setEasingCurve(QEasingCurve::InOutCubic);
    });
}

void UiSettingsDialogContent::onSave()
{
    // After a save or a cancel, m_done stops any further save. saveEnabled() is asked again
    // because this method is public and can be called without the button.
    if (m_done || !saveEnabled())
        return;
    const std::shared_ptr<TouchConfig> config = m_config;
    // Leaves before m_done is set and before the dialog is closed, so the edits stay on screen.
    if (!config) {
        Log::warning(QStringLiteral("The settings have no open configuration to go into."));
        return;
    }
    m_done = true;
    config->stateRefreshInterval = m_stateRefreshInterval;
    config->logo = m_logoBytes;
    // Written even when neither image nor transparency is set; the entry then holds two empty
    // values.
    config->background = TouchBackground{.imageBytes = m_bgBytes, .transparency = m_bgTransparency};
    config->theme = m_theme ? std::optional<TouchTheme>(m_theme->copy()) : std::nullopt;
    // Built anew rather than edited in place: outside static mode the address, prefix length and
    // gateway stay empty, so a stored static address is dropped on Save.
    TouchNetwork network{.mode = m_ipMode};
    if (m_ipMode == IpMode::static_) {
        network.ip = unlessBlank(m_ethIp->text());
        const std::optional<QString> mask = unlessBlank(m_ethMask->text());
        try {
            network.prefixLength = subnetMask2PrefixLength(mask);
        } catch (const ArgumentError&) {
            // The field's own check keeps Save disabled for such a mask.
            network.prefixLength = std::nullopt;
        }
        network.gateway = unlessBlank(m_ethGateway->text());
    }
    config->network = network;
    if (m_commit)
        m_commit(config);

    // Copied to the stack first, because closing may destroy this editor and its members; nothing
    // after the close should touch `this`.
    std::function<void()> applied = m_onApplied;
    UiDialog::close(this);
    if (applied)
        applied();
}

void UiSettingsDialogContent::onCancel()
{
    // Nothing has to be undone, as the edits live only in this object. The flag stops a save that
    // arrives while the dialog is still closing, and m_onApplied is not called.
    m_done = true;
    UiDialog::close(this);
}

} // namespace panel
