/*
 * Drives the import of a template file into the open configuration from the device dialog, through
 * to the merged or the untouched result. The fixture sets up a configuration with one device and
 * replaces the file dialogs with scripted ones. Each test queues the answer of the open dialog
 * before it presses the import key, and where the question about the parts to take comes up,
 * answers or closes it. The dialog stays waiting meanwhile, so the tests poll with waitUntil
 * before they look at the configuration, which they all share through the fixture.
 */
#include "views/device/device_dialog_test.h"

#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/views/device/template_import_dialog.h"

#include "app/app_test_helpers.h"
#include "support/files.h"
#include "support/scripted_file_dialogs.h"

#include <QLabel>

#include <gmock/gmock.h>

namespace panel::test {
namespace {

using panel::detail::TemplateImportDialog;

// This id is in the open configuration and in the template, which forces a clash; `fresh` is in
// the template alone.
const QString shared = QStringLiteral("11111111-0000-1000-8000-000000000001");
const QString fresh = QStringLiteral("33333333-0000-1000-8000-000000000003");

class TemplateImportTest : public DeviceDialogTest {
protected:
    void SetUp() override
    {
        // The base comes first, because the lines below already use the configuration it provides.
        DeviceDialogTest::SetUp();
        files = ScriptedFileDialogs::install();
        add(TouchDevice({.name = "Projector", .uuid = shared, .ip = "127.0.0.1", .port = 23}));
        // Differs from the 45 in the template, so the value after an import tells whether the
        // settings were taken.
        config->stateRefreshInterval = 12;
    }
    void TearDown() override
    {
        // Takes the scripted dialogs out again, so that they do not outlive the test that queued
        // their answers.
        FileDialogs::install(nullptr);
        DeviceDialogTest::TearDown();
    }

    // A template pack as the designer writes one: devices without addresses,
    // one clashing with the open configuration, and a page using both.
    QString writeTemplate()
    {
        TouchConfig templateConfig;
        templateConfig.devices.insert(shared, TouchDevice({.name = "Template projector", .uuid = shared}));
        templateConfig.devices.insert(fresh, TouchDevice({.name = "Template amplifier", .uuid = fresh}));
        // Element 0 uses the clashing device and element 1 the new one. The merge test reads
        // element 0 to see whether its device id followed the renamed copy.
        templateConfig.pages << std::make_shared<TouchPage>(TouchPage::Options{.friendlyName = "Template page",
            .tab = std::make_shared<TouchTab>(),
            .layout = std::make_shared<TouchLayout>(TouchLayout::Options{
                .elements = {
                    std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{
                        .button = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = shared, .commands = {"?"}})}),
                    std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{
                        .button = std::make_shared<GetOnlyTouchButton>(GetOnlyTouchButton::Options{.device = fresh, .commands = {"?"}})}),
                }})});
        templateConfig.stateRefreshInterval = 45;
        const QString path = tempPath(QStringLiteral("rooms.template"));
        panel::detail::Pack::pack(JsonText::dump(templateConfig.toJson()), path);
        return path;
    }

    // Searches every overlay entry and gives null when the question is not open, so the tests can
    // wait both for it to appear and for it to go.
    TemplateImportDialog* findChoices() const
    {
        const QList<OverlayHandle> entries = host->entries();
        for (const OverlayHandle& entry : entries) {
            if (entry.widget())
                if (auto* found = entry.widget()->findChild<TemplateImportDialog*>())
                    return found;
        }
        return nullptr;
    }
    bool importShown(UiDeviceManagementDialogContent* dialogView) const { return key(dialogView, QStringLiteral("device-import")) != nullptr; }

    std::shared_ptr<ScriptedFileDialogs> files;
};

TEST_F(TemplateImportTest, TheChosenPartsMergeAndTheNewDevicesShowInvalid)
{
    files->answerOpen({writeTemplate()});
    UiDeviceManagementDialogContent* dialogView = open();
    // The stored device has an address and is pinged once. Waiting for that ping here makes the
    // count at the end of the test meaningful.
    ASSERT_TRUE(waitUntil([&] { return pinger->started().size() == 1; }));
    ASSERT_TRUE(press(dialogView, QStringLiteral("device-import")));
    // Checked without polling: the wait must have begun by the time the press returns.
    EXPECT_TRUE(dialogView->isWaiting());
    EXPECT_NE(key(dialogView, QStringLiteral("device-import-waiting")), nullptr);
    ASSERT_TRUE(waitUntil([&] { return findChoices() != nullptr; }));
    ASSERT_EQ(files->openRequests().size(), 1u);
    EXPECT_EQ(files->openRequests()[0].title, QStringLiteral("Please select a template file"));
    EXPECT_EQ(files->openRequests()[0].extensions, QStringList{"template"});
    EXPECT_EQ(inTopEntry<QLabel>(host, QStringLiteral("dialog-title"))->text(), QStringLiteral("How to import?"));

    TemplateImportDialog* dialogContent = findChoices();
    // The first two parts start on and the third, the settings, off. Submitting them untouched
    // therefore brings devices and pages but leaves the refresh interval at 12.
    EXPECT_TRUE(dialogContent->option(0));
    EXPECT_TRUE(dialogContent->option(1));
    EXPECT_FALSE(dialogContent->option(2));
    ASSERT_TRUE(press(dialogContent, QStringLiteral("import-submit")));
    EXPECT_EQ(findChoices(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !dialogView->isWaiting(); }));
    EXPECT_TRUE(importShown(dialogView));

    // One device of its own plus two from the template: the clashing one is added beside
    // "Projector" and does not replace it.
    ASSERT_EQ(config->devices.size(), 3);
    EXPECT_EQ(config->devices.find(shared)->name, QStringLiteral("Projector"));
    EXPECT_EQ(config->devices.find(fresh)->name, QStringLiteral("Template amplifier"));
    // The copy's id is made during the import, so it has to be found. With `shared` as the first
    // key, the copy is whichever of the other two is not `fresh`.
    const QString copy = config->devices.keys()[1] == fresh ? config->devices.keys()[2] : config->devices.keys()[1];
    EXPECT_EQ(config->devices.find(copy)->name, QStringLiteral("Template projector"));
    ASSERT_EQ(config->pages.size(), 1);
    auto* button = dynamic_cast<GetOnlyTouchButton*>(config->pages[0]->layout->elements[0]->button.get());
    ASSERT_NE(button, nullptr);
    // The imported button must point to the copy; with the old id it would control the user's own
    // projector.
    EXPECT_EQ(button->device, copy);
    EXPECT_EQ(config->stateRefreshInterval, 12);
    for (const QString& uuid : {copy, fresh}) {
        ASSERT_NE(row(uuid), nullptr);
        EXPECT_EQ(statusText(uuid), QStringLiteral("Invalid"));
    }
    // Still the one ping from before the import: devices without an address are shown as invalid
    // and not pinged.
    EXPECT_EQ(pinger->started().size(), 1);
}

TEST_F(TemplateImportTest, OnlySettingsTakesTheSettingsAndAllOffCannotImport)
{
    files->answerOpen({writeTemplate()});
    UiDeviceManagementDialogContent* dialogView = open();
    ASSERT_TRUE(press(dialogView, QStringLiteral("device-import")));
    ASSERT_TRUE(waitUntil([&] { return findChoices() != nullptr; }));
    TemplateImportDialog* dialogContent = findChoices();
    // The options go from on, on, off to all off, where submit is disabled, and then to the third
    // one alone.
    ASSERT_TRUE(press(dialogContent, QStringLiteral("import-option-0")));
    ASSERT_TRUE(press(dialogContent, QStringLiteral("import-option-1")));
    EXPECT_FALSE(key<ButtonBase>(dialogContent, QStringLiteral("import-submit"))->isButtonEnabled());
    ASSERT_TRUE(press(dialogContent, QStringLiteral("import-option-2")));
    ASSERT_TRUE(press(dialogContent, QStringLiteral("import-submit")));
    ASSERT_TRUE(waitUntil([&] { return !dialogView->isWaiting(); }));
    EXPECT_EQ(config->devices.size(), 1);
    EXPECT_TRUE(config->pages.isEmpty());
    EXPECT_EQ(config->stateRefreshInterval, 45);
}

TEST_F(TemplateImportTest, NoFileOrClosingTheQuestionImportsNothingAndEndsTheWait)
{
    struct Case {
        const char* name;
        bool chooseFile;
    };
    // An empty answer stands for a cancelled file dialog; with a file chosen, the question itself
    // is closed instead.
    for (const Case& c : {Case{"file dialog cancelled", false}, Case{"question closed", true}}) {
        SCOPED_TRACE(c.name);
        files->answerOpen(c.chooseFile ? QStringList{writeTemplate()} : QStringList{});
        // The second round reuses the dialog of the first, which also shows that a cancelled
        // import leaves it ready for another.
        UiDeviceManagementDialogContent* dialogView = dialog() ? dialog() : open();
        ASSERT_TRUE(press(dialogView, QStringLiteral("device-import")));
        if (c.chooseFile) {
            ASSERT_TRUE(waitUntil([&] { return findChoices() != nullptr; }));
            EXPECT_TRUE(dialogView->isWaiting());
            ASSERT_TRUE(press(host->entries().last().widget(), QStringLiteral("dialog-close")));
            ASSERT_TRUE(waitUntil([&] { return findChoices() == nullptr; }));
        }
        ASSERT_TRUE(waitUntil([&] { return !dialogView->isWaiting(); }));
        EXPECT_TRUE(importShown(dialogView));
        EXPECT_EQ(config->devices.size(), 1);
        EXPECT_TRUE(config->pages.isEmpty());
    }
}

TEST_F(TemplateImportTest, AFileThatIsNoTemplateShowsTheAlert)
{
    const QString garbage = tempPath(QStringLiteral("garbage.template"));
    writeFile(garbage, QByteArray("not a pack at all"));
    const QString newer = tempPath(QStringLiteral("newer.template"));
    Json future = TouchConfig().toJson();
    // A well-formed pack whose version is one above what this program knows, so it fails on the
    // version and not on unpacking.
    future["fileVersion"] = TouchConfig::fileVersion + 1;
    panel::detail::Pack::pack(JsonText::dump(future), newer);

    UiDeviceManagementDialogContent* dialogView = open();
    for (const QString& path : {garbage, newer}) {
        SCOPED_TRACE(path.toStdString());
        files->answerOpen({path});
        ASSERT_TRUE(press(dialogView, QStringLiteral("device-import")));
        ASSERT_TRUE(waitUntil([&] {
            auto* message = inTopEntry<QLabel>(host, QStringLiteral("dialog-message"));
            return message && message->text() == QStringLiteral("Invalid template file.");
        }));
        EXPECT_FALSE(dialogView->isWaiting());
        EXPECT_TRUE(findLogged(QStringLiteral("Cannot import template."), LogLevel::warning).has_value());
        EXPECT_FALSE(findLogged(QStringLiteral("Uncaught Error!")).has_value()) << "a bad file is no crash";
        // The alert must be gone before the next round, or that round's wait could match this old
        // message.
        ASSERT_TRUE(press(host->entries().last().widget(), QStringLiteral("dialog-close")));
        settle();
        EXPECT_EQ(config->devices.size(), 1);
    }
}

TEST_F(TemplateImportTest, AMergePastABoundOfReadingIsRefusedWhole)
{
    // Each file holds its pages; together they would be a file no role opens.
    for (int p = 0; p < 200; ++p)
        config->pages << std::make_shared<TouchPage>(TouchPage::Options{.layout = std::make_shared<TouchLayout>()});
    TouchConfig templateConfig;
    // The device alone would fit; it is here so that a partly done merge would show in the device
    // count.
    templateConfig.devices.insert(fresh, TouchDevice({.name = "Template amplifier", .uuid = fresh}));
    // 200 open pages and 100 from the template are each within the limit of 256, but their sum of
    // 300 is not.
    for (int p = 0; p < 100; ++p)
        templateConfig.pages << std::make_shared<TouchPage>(TouchPage::Options{.layout = std::make_shared<TouchLayout>()});
    const QString path = tempPath(QStringLiteral("many.template"));
    panel::detail::Pack::pack(JsonText::dump(templateConfig.toJson()), path);

    files->answerOpen({path});
    UiDeviceManagementDialogContent* dialogView = open();
    ASSERT_TRUE(press(dialogView, QStringLiteral("device-import")));
    ASSERT_TRUE(waitUntil([&] { return findChoices() != nullptr; }));
    ASSERT_TRUE(press(findChoices(), QStringLiteral("import-submit")));
    ASSERT_TRUE(waitUntil([&] {
        auto* message = inTopEntry<QLabel>(host, QStringLiteral("dialog-message"));
        return message && message->text().startsWith(QStringLiteral("Cannot import this template."));
    }));
    EXPECT_THAT(inTopEntry<QLabel>(host, QStringLiteral("dialog-message"))->text().toStdString(),
        testing::HasSubstr("\"pages\": holds 300 entries, more than the 256 a configuration may have."));
    // Nothing was taken over: neither some of the pages up to the limit nor the device.
    EXPECT_EQ(config->pages.size(), 200);
    EXPECT_EQ(config->devices.size(), 1);
}

} // namespace
} // namespace panel::test
