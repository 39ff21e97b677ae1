/*
 * Drives the settings dialog through a real window and checks both what it shows and what Save
 * leaves in the configuration. The tests first change the shared configuration, then open the
 * dialog on it, so anything the dialog should start from has to be set before opening. Input goes
 * in through clicks, typed text or direct calls to the content's change handlers, and the result
 * is read back from the same configuration once the dialog has closed. Image checks and the
 * hand-over to the application state finish later than the call that starts them, which is why
 * most steps wait for a condition.
 */
#include "app/app_test_helpers.h"
#include "panel_app/domain/preset_assets.h"
#include "panel_app/domain/theme_preset.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/file_dialogs.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/views/components/dialog/show_settings_dialog.h"
#include "panel_app/views/components/dialog/ui_settings_dialog_content.h"
#include "panel_app/views/components/form/address_input.h"
#include "panel_app/views/components/form/image_uploader.h"
#include "support/hostile_images.h"
#include "support/one_colour_png.h"
#include "support/scripted_file_dialogs.h"
#include "views/components/dialog/editor_dialog_test.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gmock/gmock.h>

namespace panel::test {
namespace {

// Puts logging, theme presets and a scripted file picker around the editor dialog fixture. The log
// is needed because one test looks up a warning, and the picker because a click on an uploader
// asks for a file.
class SettingsDialogTest : public EditorDialogTest {
protected:
    void SetUp() override
    {
        // The base comes first because the steps after it build on it, such as the temporary path
        // that the log is written to.
        EditorDialogTest::SetUp();
        LogFactory::init(tempPath());
        PresetAssets::load();
        dialogs = ScriptedFileDialogs::install();
    }

    void TearDown() override
    {
        // The scripted picker is uninstalled before the base is torn down, and the log is
        // destroyed last, so the logger outlives whatever the base fixture takes apart.
        FileDialogs::install(nullptr);
        EditorDialogTest::TearDown();
        runTask(LogFactory::destroy());
    }

    // Save hands the configuration back to the application state, as the home wiring does.
    void showSettings()
    {
        // The save callback detaches the task that sets the configuration, so nobody waits for it
        // here. A test that cares about the listeners has to wait for them itself.
        showSettingsDialog(
            state->config(), [this](std::shared_ptr<TouchConfig> saved) { detach(state->setConfig(std::move(saved))); }, [this] { ++applied; });
    }

    // Opens the dialog and waits until both images have been validated.
    UiSettingsDialogContent* open()
    {
        showSettings();
        settle();
        auto* dialogView = top<UiSettingsDialogContent>(QStringLiteral("settings-dialog"));
        if (dialogView) {
            // A static configuration with a bad mask never enables Save, so waiting for Save alone
            // would time out there. The price is that in static mode the wait ends at once, and
            // such tests wait for Save on their own.
            EXPECT_TRUE(waitUntil([dialogView] { return dialogView->saveEnabled() || dialogView->ipMode() == IpMode::static_; }));
        }
        return dialogView;
    }

    QString note(const QString& key) const
    {
        // A missing field yields a text of its own, so it cannot be mistaken for a field whose
        // note is empty.
        auto* field = top<panel::detail::AddressInput>(key);
        return field ? field->input()->noteText() : QStringLiteral("<no field>");
    }

    void save()
    {
        // Returning only once the dialog count is zero lets callers read the configuration
        // straight away. A failed assertion here leaves just this helper, and the calling test
        // carries on.
        press(QStringLiteral("editor-submit"));
        ASSERT_TRUE(waitUntil([this] { return openDialogs() == 0; }));
    }

    QString writeImage(const QString& name, bool valid = true)
    {
        QByteArray bytes;
        if (valid) {
            QImage image(8, 8, QImage::Format_ARGB32);
            image.fill(Qt::red);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        } else {
            // Eight bytes of PNG signature and eleven of text make 19; the length of 20 also takes
            // in the literal's closing null. The start looks like a PNG, so the file has to be
            // decoded to be found broken.
            bytes = QByteArray("\x89PNG\r\n\x1a\n not really", 20);
        }
        // The local file object closes, and so flushes, when the function returns, which makes the
        // file complete before a caller hands its path to the picker.
        QFile file(tempPath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void pick(const QString& uploaderKey, const QString& path)
    {
        // The answer is queued before the click, since the click is what asks for a file. The add
        // button is then looked up below the given uploader, because logo and background each have
        // one under the same name.
        dialogs->answerOpen({path});
        auto* uploader = top(uploaderKey);
        ASSERT_NE(uploader, nullptr);
        auto* add = uploader->findChild<QWidget*>(QStringLiteral("image-uploader-add"));
        ASSERT_NE(add, nullptr);
        clickInWindow(centreInWindow(add));
        settle();
    }

    std::shared_ptr<ScriptedFileDialogs> dialogs;
    // Counts calls of the dialog's last callback: one after a save, still zero after cancelling.
    int applied = 0;
};

TEST_F(SettingsDialogTest, SavingUntouchedKeepsTheDefaultsAndRebuildsTheNetwork)
{
    const TouchTheme blue = *ThemePreset::find(QStringLiteral("Blue"));
    config->theme = blue;
    config->network = TouchNetwork{.mode = IpMode::static_,
        .ip = QStringLiteral("10.1.2.3"),
        .prefixLength = 20,
        .gateway = QStringLiteral("10.1.0.1"),
        .dns1 = QStringLiteral("10.1.0.2"),
        .dns2 = QStringLiteral("10.1.0.3")};
    UiSettingsDialogContent* dialogView = open();
    ASSERT_NE(dialogView, nullptr);
    EXPECT_EQ(topText(QStringLiteral("dialog-title")), QStringLiteral("Settings"));
    // A prefix of 20 is 8 + 8 + 4 one bits, and four leading ones in the third byte give 240.
    EXPECT_EQ(dialogView->maskText()->text(), QStringLiteral("255.255.240.0"));
    EXPECT_TRUE(top(QStringLiteral("settings-static-fields"))->isVisible());
    EXPECT_EQ(topText(QStringLiteral("settings-transparency-value")), QStringLiteral("60%"));
    EXPECT_EQ(topText(QStringLiteral("settings-interval-value")), QStringLiteral("30s"));
    // The network is static, so opening did not wait for the images; Save has to be seen enabled
    // before it is pressed.
    ASSERT_TRUE(waitUntil([dialogView] { return dialogView->saveEnabled(); }));

    save();
    EXPECT_EQ(applied, 1);
    // The new theme reaches the listeners a moment after Save; the test
    // sees that through rather than ending with the notice still pending.
    bool heard = false;
    // The flag is declared before the listener and therefore destroyed after it, so the callback's
    // reference stays valid for the listener's whole life.
    QObject listener;
    state->subscribe(&listener, [&heard] { heard = true; });
    EXPECT_TRUE(waitUntil([&heard] { return heard; }));
    // The state still holds the very object the test set up, so the checks that follow can read
    // the saved values through it.
    EXPECT_EQ(state->config(), config);
    EXPECT_FALSE(config->logo.has_value());
    // Saving creates the background record even though nothing in it was chosen. The 60% and 30s
    // on screen are defaults for display, and they stay unset in the configuration until a slider
    // is moved.
    ASSERT_TRUE(config->background.has_value());
    EXPECT_FALSE(config->background->imageBytes.has_value());
    EXPECT_FALSE(config->background->transparency.has_value());
    EXPECT_FALSE(config->stateRefreshInterval.has_value());
    EXPECT_EQ(config->theme, blue);
    ASSERT_TRUE(config->network.has_value());
    EXPECT_EQ(config->network->mode, IpMode::static_);
    EXPECT_EQ(config->network->ip, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(config->network->prefixLength, 20);
    EXPECT_EQ(config->network->gateway, QStringLiteral("10.1.0.1"));
    // The network is built anew from the mode and the static fields on show, so the two DNS
    // entries set above do not survive a save.
    EXPECT_FALSE(config->network->dns1.has_value());
    EXPECT_FALSE(config->network->dns2.has_value());
}

TEST_F(SettingsDialogTest, AnOutOfRangePrefixLengthStartsTheMaskEmpty)
{
    // An IPv4 prefix ends at 32, so 40 has no mask to show. The field must start empty, with a
    // warning in the log, instead of showing a made-up mask.
    config->network
        = TouchNetwork{.mode = IpMode::static_, .ip = QStringLiteral("10.1.2.3"), .prefixLength = 40, .gateway = QStringLiteral("10.1.0.1")};
    UiSettingsDialogContent* dialogView = open();
    ASSERT_NE(dialogView, nullptr);
    EXPECT_TRUE(dialogView->maskText()->text().isEmpty());
    EXPECT_TRUE(findLogged(QStringLiteral("The stored subnet prefix length 40 is out of range; the subnet mask starts empty."), LogLevel::warning));
    ASSERT_TRUE(waitUntil([this] { return note(QStringLiteral("settings-mask")) == QStringLiteral("Required."); }));
    EXPECT_FALSE(dialogView->saveEnabled());

    // Two full bytes of ones make 16, the prefix that replaces the stored 40.
    type(dialogView->maskText(), QStringLiteral("255.255.0.0"));
    ASSERT_TRUE(waitUntil([dialogView] { return dialogView->saveEnabled(); }));
    save();
    EXPECT_EQ(config->network->prefixLength, 16);
}

TEST_F(SettingsDialogTest, HiddenStaticFieldsKeepTheirTextsAndDoNotHoldSave)
{
    UiSettingsDialogContent* dialogView = open();
    ASSERT_NE(dialogView, nullptr);
    // No network: unaltered, empty fields.
    EXPECT_EQ(dialogView->ipMode(), IpMode::unaltered);
    EXPECT_FALSE(top(QStringLiteral("settings-static-fields"))->isVisible());
    ASSERT_TRUE(waitUntil([dialogView] { return dialogView->saveEnabled(); }));

    auto* radio = top(QStringLiteral("settings-ip-mode"))->findChild<QWidget*>(QStringLiteral("radio-Static"));
    ASSERT_NE(radio, nullptr);
    clickInWindow(centreInWindow(radio));
    settle();
    EXPECT_EQ(dialogView->ipMode(), IpMode::static_);
    EXPECT_TRUE(top(QStringLiteral("settings-static-fields"))->isVisible());
    for (const char* key : {"settings-ip", "settings-mask", "settings-gateway"})
        EXPECT_TRUE(waitUntil([&] { return note(QString::fromLatin1(key)) == QStringLiteral("Required."); })) << key;
    EXPECT_FALSE(dialogView->saveEnabled());

    // The first text lacks its fourth number. The second is a well-formed address but no mask, as
    // its one bits are interrupted by a zero byte, so the mask field has a check and a message of
    // its own.
    type(dialogView->ipText(), QStringLiteral("10.0.0"));
    type(dialogView->maskText(), QStringLiteral("255.0.255.0"));
    EXPECT_EQ(note(QStringLiteral("settings-ip")), QStringLiteral("Invalid address format."));
    EXPECT_EQ(note(QStringLiteral("settings-mask")), QStringLiteral("Invalid subnet mask format."));
    // With DHCP chosen the static fields are hidden, and their still invalid texts no longer count
    // against Save.
    dialogView->onIpModeChanged(IpMode::dhcp);
    settle();
    EXPECT_TRUE(dialogView->saveEnabled());
    dialogView->onIpModeChanged(IpMode::static_);
    settle();
    // Going back to static brings the half-typed address back together with its hold on Save.
    EXPECT_EQ(dialogView->ipText()->text(), QStringLiteral("10.0.0"));
    EXPECT_FALSE(dialogView->saveEnabled());
    dialogView->onIpModeChanged(IpMode::dhcp);
    settle();
    save();
    ASSERT_TRUE(config->network.has_value());
    EXPECT_EQ(config->network->mode, IpMode::dhcp);
    // The texts were kept in the dialog, yet a DHCP network is stored without any of them.
    EXPECT_FALSE(config->network->ip.has_value());
    EXPECT_FALSE(config->network->prefixLength.has_value());
    EXPECT_FALSE(config->network->gateway.has_value());
}

TEST_F(SettingsDialogTest, SlidersShowAndStoreTheirValues)
{
    UiSettingsDialogContent* dialogView = open();
    ASSERT_NE(dialogView, nullptr);
    struct Case {
        double position;
        QString shown;
        int stored;
    };
    // Positions from 0 to 1 span 5 to 120 seconds, so the middle is 5 + 0.5 * 115 = 62.5, rounded
    // up to 63. That case stands last because its value is the one the save below stores.
    for (const Case& c : {Case{0.0, QStringLiteral("5s"), 5}, Case{1.0, QStringLiteral("120s"), 120}, Case{0.5, QStringLiteral("63s"), 63}}) {
        dialogView->onIntervalChanged(c.position);
        EXPECT_EQ(topText(QStringLiteral("settings-interval-value")), c.shown);
        EXPECT_EQ(dialogView->interval(), c.stored);
    }
    // The label rounds 45.6 to 46%, while the configuration gets the unrounded 0.456.
    dialogView->onTransparencyChanged(0.456);
    EXPECT_EQ(topText(QStringLiteral("settings-transparency-value")), QStringLiteral("46%"));
    ASSERT_TRUE(waitUntil([dialogView] { return dialogView->saveEnabled(); }));
    save();
    EXPECT_EQ(config->stateRefreshInterval, 63);
    EXPECT_EQ(config->background->transparency, 0.456);
}

TEST_F(SettingsDialogTest, ThePickedThemeIsStoredAsACopy)
{
    UiSettingsDialogContent* dialogView = open();
    ASSERT_NE(dialogView, nullptr);
    // Until a theme is picked the dialog reports none, which keeps a default merely on display
    // apart from a choice.
    EXPECT_FALSE(dialogView->theme().has_value());
    // The shown default, picked: now a theme of its own.
    dialogView->onThemeChanged(*ThemePreset::find(QStringLiteral("Green")));
    ASSERT_TRUE(dialogView->theme().has_value());
    // Picking the same theme a second time must leave it chosen and not switch it off.
    dialogView->onThemeChanged(*ThemePreset::find(QStringLiteral("Green")));
    EXPECT_EQ(dialogView->theme()->name, QStringLiteral("Green"));
    ASSERT_TRUE(waitUntil([dialogView] { return dialogView->saveEnabled(); }));
    save();
    EXPECT_EQ(config->theme, ThemePreset::find(QStringLiteral("Green")));
}

TEST_F(SettingsDialogTest, PickedImagesAreValidatedBeforeSave)
{
    UiSettingsDialogContent* dialogView = open();
    ASSERT_NE(dialogView, nullptr);
    ASSERT_TRUE(waitUntil([dialogView] { return dialogView->saveEnabled(); }));

    pick(QStringLiteral("settings-logo"), writeImage(QStringLiteral("broken.png"), false));
    ASSERT_TRUE(waitUntil([dialogView] { return !dialogView->saveEnabled(); }));
    EXPECT_EQ(top<panel::detail::ImageUploader>(QStringLiteral("settings-logo"))->preview()->shownText(), QStringLiteral("Invalid Image"));

    // A good file replaces the broken logo. Save returns only when neither image is held invalid,
    // and what gets stored is the file's own bytes, not a re-encoded picture.
    const QString logo = writeImage(QStringLiteral("logo.png"));
    pick(QStringLiteral("settings-logo"), logo);
    const QString background = writeImage(QStringLiteral("bg.png"));
    pick(QStringLiteral("settings-background"), background);
    ASSERT_TRUE(waitUntil([dialogView] { return dialogView->saveEnabled(); }));
    save();
    EXPECT_EQ(config->logo, bytesOf(logo));
    EXPECT_EQ(config->background->imageBytes, bytesOf(background));
}

TEST_F(SettingsDialogTest, AConfigurationsLogoIsPreviewedAsThePanelDecodesIt)
{
    // A configuration from elsewhere costs no more to preview than the
    // panel spends drawing it: its text chunks never inflated, at most the
    // screen's pixels (1920 x 1080 here, covered by a square), an SVG within
    // its bounds or not read at all.
    const QByteArray longText = QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\"><text x=\"0\" y=\"20\">")
        + QByteArray(3000, 'A') + "</text></svg>";
    struct Case {
        const char* name;
        QByteArray logo;
        bool valid;
        // A null image reports 0 x 0, which is what a refused logo leaves in the preview. The 4000
        // pixel square is scaled by 1920 / 4000 = 0.48, the larger of the two screen ratios.
        QSize decoded;
    };
    const Case cases[] = {
        {"text chunks", test::pngWithTextChunks(test::oneColourPng(16, qRgb(255, 0, 0)), 4, 1024 * 1024), true, {16, 16}},
        {"larger than the screen", test::oneColourPng(4000, qRgb(255, 0, 0)), true, {1920, 1920}},
        {"SVG text past its bound", longText, false, {0, 0}},
    };
    for (const Case& c : cases) {
        config->logo = c.logo;
        // The dialog is shown without the usual waiting for Save, because the refused logo keeps
        // Save disabled and that wait would fail.
        showSettings();
        settle();
        auto* uploader = top<panel::detail::ImageUploader>(QStringLiteral("settings-logo"));
        ASSERT_NE(uploader, nullptr) << c.name;
        // The verdict stays empty while the check is running, so its presence, whichever way it
        // went, marks the end of the decoding.
        ASSERT_TRUE(waitUntil([uploader] { return uploader->validity().has_value(); })) << c.name;
        EXPECT_EQ(*uploader->validity(), c.valid) << c.name;
        const QImage& image = uploader->preview()->image();
        EXPECT_EQ(image.size(), c.decoded) << c.name;
        EXPECT_TRUE(image.textKeys().isEmpty()) << c.name;
        press(QStringLiteral("dialog-close"));
        ASSERT_TRUE(waitUntil([this] { return openDialogs() == 0; })) << c.name;
    }
}

TEST_F(SettingsDialogTest, AnImageThatWouldTakeTheConfigurationPastWhatAFileHoldsIsRefusedAtImport)
{
    UiSettingsDialogContent* dialogView = open();
    ASSERT_NE(dialogView, nullptr);
    ASSERT_TRUE(waitUntil([dialogView] { return dialogView->saveEnabled(); }));
    // 19 MiB of bytes written as three digits and a comma each: 76 MiB of text.
    const QString huge = tempPath(QStringLiteral("huge.jpg"));
    {
        // The inner block closes the file before the picker reads it. The content is no picture at
        // all, yet the expected message is about its size.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(19 * 1024 * 1024, '\xC8'));
    }
    pick(QStringLiteral("settings-background"), huge);
    ASSERT_TRUE(waitUntil([this] { return topText(QStringLiteral("dialog-message")).startsWith(QStringLiteral("This image is too large")); }));
    // Any limit from 15.0 to 16.9 MB passes, so the exact figure is left open.
    EXPECT_THAT(topText(QStringLiteral("dialog-message")).toStdString(), testing::MatchesRegex(".*An image of up to 1[56]\\.[0-9] MB fits\\."));
    press(QStringLiteral("dialog-close"));
    // The message lies on top as a dialog of its own; closing it must leave the settings dialog
    // open beneath.
    ASSERT_TRUE(waitUntil([this] { return openDialogs() == 1; }));

    // The field still shows what it held, and a fitting image is taken.
    const QString fitting = writeImage(QStringLiteral("bg.png"));
    pick(QStringLiteral("settings-background"), fitting);
    ASSERT_TRUE(waitUntil([dialogView] { return dialogView->saveEnabled(); }));
    save();
    ASSERT_TRUE(config->background);
    EXPECT_EQ(config->background->imageBytes, bytesOf(fitting));
}

TEST_F(SettingsDialogTest, CancelAndCloseWriteNothing)
{
    // Both ways out run against the same configuration, so a value written in the first round
    // would also show in the second.
    for (const char* key : {"editor-cancel", "dialog-close"}) {
        UiSettingsDialogContent* dialogView = open();
        ASSERT_NE(dialogView, nullptr);
        dialogView->onIntervalChanged(1.0);
        dialogView->onIpModeChanged(IpMode::dhcp);
        press(QString::fromLatin1(key));
        ASSERT_TRUE(waitUntil([this] { return openDialogs() == 0; })) << key;
        EXPECT_FALSE(config->stateRefreshInterval.has_value());
        EXPECT_FALSE(config->network.has_value());
        EXPECT_FALSE(config->background.has_value());
    }
    EXPECT_EQ(applied, 0);
}

TEST_F(SettingsDialogTest, NothingOpensWithoutAConfiguration)
{
    // Setting the empty configuration is run to its end first, so the dialog is asked to open on a
    // null pointer.
    ASSERT_TRUE(runTask(state->setConfig(nullptr)));
    showSettings();
    settle();
    EXPECT_EQ(openDialogs(), 0);
}

} // namespace
} // namespace panel::test
