// The screen audit over every screen of both roles, with a demanding and an
// empty configuration. A failure reads in one line: screen | widget | text |
// what is wrong. Known failures still to mend are listed in
// tests/support/screen_audit_known_failures.txt.
#include "support/screen_walk.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/layout_preset.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/simulated_panel_device.h"
#include "panel_app/views/components/touch/ui_touch_button.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "panel_app/views/home/back_pressed.h"
#include "panel_app/views/home/home_button_editing.h"
#include "panel_app/views/home/home_commands.h"
#include "panel_app/views/home/home_page_editing.h"
#include "panel_app/views/home/perform_area.h"

#include <QLineEdit>

#include "support/panel_storage.h"

namespace panel::test {
namespace {

// Drives the designer role's window and audits each screen it brings up. Each test starts the app,
// usually opens a configuration, reaches a page or dialog by a click or a direct call to a home
// handler, waits for a keyed widget and then calls audit() with the screen's name. The inherited
// home, state and main carry over from step to step within a test, so the selected page, the open
// dialog and the edit mode left by one step are the starting point of the next. PanelScreenAudit
// further down does the same for the panel role, on a simulated device.
class DesignerScreenAudit : public ScreenWalk {
protected:
    // Opens the editor of the button in cell `index` of the first page as
    // its hover tool does, audits it and closes it.
    void auditEditorOf(qsizetype index, const QString& screen)
    {
        // Read from the state on every call, so index counts cells of the configuration open at
        // that moment. It must lie within the first page's elements.
        const std::shared_ptr<TouchPage> page = state->config()->pages.first();
        home->onLayoutElementTapEvent(LayoutElementTapType::edit, page->layout->elements.at(index));
        // A failed ASSERT leaves only this helper, not the test that called it: the audit and the
        // close are skipped here and the test goes on with its next line. The screen name in the
        // message tells which call failed.
        ASSERT_TRUE(dialogShows(QStringLiteral("dialog-close"))) << screen.toStdString();
        audit(screen);
        closeDialog();
    }
};

TEST_F(DesignerScreenAudit, LoadingAndWelcome)
{
    // Copies the current timings and changes one value, so the others stay as they are. This comes
    // before start() because the loading screen has to be caught while it is still up.
    Timings timings = Timings::current();
    timings.loadingEnd = std::chrono::milliseconds(1500);
    Timings::set(timings);
    start();
    ASSERT_TRUE(waitUntil([this] { return homePage()->loadStarted(); }));
    audit(QStringLiteral("designer/loading"));
    // The order of the conditions matters: windowView() is tested for null before isVisible() is
    // called on it.
    ASSERT_TRUE(waitUntil([this] { return !state->loading() && windowView() && windowView()->isVisible(); }));
    audit(QStringLiteral("designer/welcome"));
}

TEST_F(DesignerScreenAudit, WorkspaceInEditAndPreviewWithItsPanels)
{
    startLoaded();
    openConfig(demandingConfig());
    audit(QStringLiteral("designer/workspace-grid"));
    // The screen names rely on the page order of demandingConfig(): page 0 is the grid, page 1 the
    // slide page and page 2 the empty one. The other tests pick pages by the same indexes.
    home->onPageSelected(state->config()->pages.at(1));
    settle();
    audit(QStringLiteral("designer/workspace-slide"));
    home->onPageSelected(state->config()->pages.at(2));
    settle();
    audit(QStringLiteral("designer/workspace-empty-page"));
    ASSERT_TRUE(clickKey(QStringLiteral("sidebar-add")));
    audit(QStringLiteral("designer/add-panel"));
    home->onAddButtonTap(false);
    settle();
    // Toolbar buttons are picked by position throughout these tests: 0 starts a new configuration,
    // 4 leaves edit mode and 5 opens the management menu. Moving a button in the toolbar means
    // changing the indexes here.
    clickAt(windowView()->toolbarButtons()[5]);
    audit(QStringLiteral("designer/management-menu"));
    home->commands().showSetting();
    settle();
    // The empty page is still selected from above, so the grid is chosen again before the switch
    // to preview.
    home->onPageSelected(state->config()->pages.first());
    clickAt(windowView()->toolbarButtons()[4]);
    // Without this check a click that missed would have the edit screens audited under the preview
    // names.
    ASSERT_FALSE(state->editable());
    audit(QStringLiteral("designer/preview-grid"));
    home->onPageSelected(state->config()->pages.at(1));
    settle();
    audit(QStringLiteral("designer/preview-slide"));
}

// The hover tools of a half-height cell of a 4 x 3 page, each whole inside it.
TEST_F(DesignerScreenAudit, TheHoverToolsOfAHalfHeightCell)
{
    startLoaded();
    std::shared_ptr<TouchConfig> config = demandingConfig();
    const std::shared_ptr<TouchPage> page = config->pages.first();
    // Kept in a local because the page's layout is replaced next. The same pointer later
    // identifies the cell on screen.
    const std::shared_ptr<ITouchButton> button = page->layout->elements.at(0)->button;
    // The builder is asked for each cell and hands the button to row 2, column 0 alone; the other
    // cells get a null pointer and stay empty.
    page->layout = LayoutPreset::specific4x3(
        {.buttonBuilder = [button](int row, int column) { return row == 2 && column == 0 ? button : std::shared_ptr<ITouchButton>(); }});
    openConfig(config);
    UiTouchButton* cell = nullptr;
    // Matches by button identity, not by position or text. Hidden widgets are passed over, and
    // element is checked before it is followed.
    for (UiTouchButton* each : main.window->findChildren<UiTouchButton*>()) {
        if (each->isVisible() && each->props().element && each->props().element->button == button)
            cell = each;
    }
    ASSERT_NE(cell, nullptr);
    // Proves that the cell really is a low one: 99 passes, 100 fails. In a taller cell the tools
    // would fit easily and the audit would show nothing.
    ASSERT_LT(cell->height(), 100);
    // The event is sent to the native window, so the cell's centre is converted to window
    // coordinates. A 200 x 80 cell at (40, 300) has its centre at (99, 39), which becomes (139,
    // 339).
    QTest::mouseMove(main.window->windowHandle(), cell->mapTo(main.window.get(), cell->rect().center()));
    ASSERT_TRUE(waitUntil([cell] { return cell->tool(QStringLiteral("tool-delete")) != nullptr; }));
    audit(QStringLiteral("designer/workspace-half-height-cell"));
}

TEST_F(DesignerScreenAudit, CreateDialogPages)
{
    startLoaded();
    // No configuration is open here, so the choices come up directly. With one open, the same
    // button asks for confirmation first, as MessagesAndTheDebugTool shows.
    clickAt(windowView()->toolbarButtons()[0]);
    ASSERT_TRUE(dialogShows(QStringLiteral("create-choices")));
    audit(QStringLiteral("designer/create-choices"));
    ASSERT_TRUE(clickKey(QStringLiteral("create-template")));
    audit(QStringLiteral("designer/create-template"));
    closeDialog();
    // The template page has taken the place of the choices, so the dialog is closed and opened
    // afresh to reach the second choice.
    clickAt(windowView()->toolbarButtons()[0]);
    ASSERT_TRUE(dialogShows(QStringLiteral("create-third-party")));
    ASSERT_TRUE(clickKey(QStringLiteral("create-third-party")));
    audit(QStringLiteral("designer/create-third-party"));
}

TEST_F(DesignerScreenAudit, PageDialogKindPickerAndEveryButtonEditor)
{
    startLoaded();
    openConfig(demandingConfig());
    const std::shared_ptr<TouchPage> page = state->config()->pages.first();
    home->pageEditing().onPageTabEdit(page);
    ASSERT_TRUE(dialogShows(QStringLiteral("page-editor")));
    audit(QStringLiteral("designer/page-dialog"));
    closeDialog();
    // Cell 8 of the first page has to be empty for the kind picker, and again for the new editors
    // at the end of this test.
    home->onLayoutElementTapEvent(LayoutElementTapType::add, page->layout->elements.at(8));
    ASSERT_TRUE(dialogShows(QStringLiteral("button-type-select")));
    audit(QStringLiteral("designer/button-kind-picker"));
    closeDialog();
    // Cells 0 to 5 must hold the button kinds in the order of the names used here; a change to the
    // first page of demandingConfig() would put the wrong name on an editor.
    auditEditorOf(0, QStringLiteral("designer/set-only-editor"));
    // A dropdown's popup over its editor.
    home->onLayoutElementTapEvent(LayoutElementTapType::edit, page->layout->elements.at(0));
    ASSERT_TRUE(dialogShows(QStringLiteral("dropdown-anchor")));
    ASSERT_TRUE(clickKey(QStringLiteral("dropdown-anchor")));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("dropdown-popup")) != nullptr; }));
    audit(QStringLiteral("designer/dropdown-popup"));
    // The key goes to the focused widget, or to the main window when nothing has focus, since
    // keyClick needs a widget. The editor under the popup is closed separately afterwards.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main.window.get(), Qt::Key_Escape);
    settle();
    closeDialog();
    auditEditorOf(1, QStringLiteral("designer/get-only-editor"));
    auditEditorOf(2, QStringLiteral("designer/set-and-get-editor"));
    auditEditorOf(3, QStringLiteral("designer/source-editor"));
    auditEditorOf(4, QStringLiteral("designer/sink-editor"));
    auditEditorOf(5, QStringLiteral("designer/all-in-one-editor"));
    // The same editors new, on an empty cell.
    for (const auto& [type, name] : {std::pair{TouchButtonType::setOnly, "set-only"}, std::pair{TouchButtonType::getOnly, "get-only"},
             std::pair{TouchButtonType::setAndGet, "set-and-get"}, std::pair{TouchButtonType::allInOne, "all-in-one"}}) {
        // No editor is submitted, so the same cell serves all four kinds. The names are built from
        // the pair: "set-only" gives designer/new-set-only-editor.
        home->buttonEditing().onTouchButtonAdd(type, page->layout->elements.at(8));
        ASSERT_TRUE(dialogShows(QStringLiteral("dialog-close"))) << name;
        audit(QStringLiteral("designer/new-%1-editor").arg(QLatin1String(name)));
        closeDialog();
    }
}

TEST_F(DesignerScreenAudit, MatrixWizards)
{
    startLoaded();
    openConfig(demandingConfig());
    // onMatrixButtonsAdd() takes no page, so the empty page is selected first.
    home->onPageSelected(state->config()->pages.at(2));
    settle();
    home->pageEditing().onMatrixButtonsAdd();
    ASSERT_TRUE(dialogShows(QStringLiteral("dialog-close")));
    audit(QStringLiteral("designer/matrix-wizard-sources"));
    // The sink step, after the source's value was typed in.
    QWidget* value = inDialog(QStringLiteral("row-value"));
    ASSERT_NE(value, nullptr);
    auto* field = value->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // The click goes to a position on screen, so the field has to be in view before it.
    scrollIntoView(field);
    clickAt(field);
    // keyClicks() sends its keys straight to the field whether or not it has focus, so only this
    // check shows that a user could type after clicking.
    ASSERT_EQ(QApplication::focusWidget(), field) << "the source's value field takes no focus from a click";
    QTest::keyClicks(field, QStringLiteral("1"));
    ASSERT_TRUE(clickKey(QStringLiteral("editor-submit")));
    ASSERT_TRUE(dialogShows(QStringLiteral("sink-step")));
    audit(QStringLiteral("designer/matrix-wizard-sinks"));
    // Without a sink row the step shows no device selector.
    ASSERT_TRUE(clickKey(QStringLiteral("row-delete")));
    settle();
    audit(QStringLiteral("designer/matrix-wizard-sinks-without-rows"));
    closeDialog();
    home->onPageSelected(state->config()->pages.at(1));
    settle();
    // The flag chooses the side of the same slide page: false opens the sources, true the sinks.
    home->pageEditing().onListEdit(false, state->config()->pages.at(1));
    ASSERT_TRUE(dialogShows(QStringLiteral("dialog-close")));
    audit(QStringLiteral("designer/slide-wizard-sources"));
    closeDialog();
    home->pageEditing().onListEdit(true, state->config()->pages.at(1));
    ASSERT_TRUE(dialogShows(QStringLiteral("dialog-close")));
    audit(QStringLiteral("designer/slide-wizard-sinks"));
}

TEST_F(DesignerScreenAudit, DeviceDialogs)
{
    startLoaded();
    openConfig(std::make_shared<TouchConfig>());
    clickAt(windowView()->toolbarButtons()[5]);
    // The menu entries are keyed by position: 0 opens the devices, 1 the triggers and 2 the
    // transfer dialog.
    ASSERT_TRUE(clickKey(QStringLiteral("tool-menu-0")));
    ASSERT_TRUE(dialogShows(QStringLiteral("device-add")));
    audit(QStringLiteral("designer/devices-empty"));
    ASSERT_TRUE(clickKey(QStringLiteral("device-add")));
    ASSERT_TRUE(dialogShows(QStringLiteral("device-name-input")));
    audit(QStringLiteral("designer/device-new"));
    closeDialog();

    openConfig(demandingConfig());
    clickAt(windowView()->toolbarButtons()[5]);
    ASSERT_TRUE(clickKey(QStringLiteral("tool-menu-0")));
    ASSERT_TRUE(dialogShows(QStringLiteral("device-add")));
    audit(QStringLiteral("designer/devices"));
    // The device's key is part of its row's name: a key "a1" is found as device-row-a1. The
    // configuration needs at least one device.
    const QString first = state->config()->devices.begin()->first;
    for (const auto& [key, screen] : {std::pair{"device-edit", "designer/device-edit"}, std::pair{"device-commands", "designer/device-commands"},
             std::pair{"device-keep-alive", "designer/device-keep-alive"}}) {
        // Looked up again on each pass, because an editor has been shown and cancelled since the
        // last one and an old row pointer may no longer be valid.
        auto* row = inDialog(QStringLiteral("device-row-") + first);
        ASSERT_NE(row, nullptr);
        // Searched from the row, not the whole dialog, so that the button found belongs to this
        // device.
        QWidget* button = row->findChild<QWidget*>(QLatin1String(key));
        ASSERT_NE(button, nullptr) << key;
        clickAt(button);
        settle();
        audit(QLatin1String(screen));
        // The extra audit belongs to the device-edit pass; the other two passes skip it even if
        // such a button is found.
        if (QWidget* add = inDialog(QStringLiteral("device-login-add")); add && QLatin1String(key) == QLatin1String("device-edit")) {
            // The custom login rows, scrolled into view.
            scrollIntoView(add);
            audit(QStringLiteral("designer/device-edit-login-rows"));
        }
        ASSERT_TRUE(clickKey(QStringLiteral("editor-cancel"))) << key;
        // Cancel leads back to the device list instead of closing the dialog. The next pass needs
        // that list, so wait for it.
        ASSERT_TRUE(dialogShows(QStringLiteral("device-add")));
    }
}

TEST_F(DesignerScreenAudit, TriggerDialogs)
{
    startLoaded();
    openConfig(std::make_shared<TouchConfig>());
    clickAt(windowView()->toolbarButtons()[5]);
    ASSERT_TRUE(clickKey(QStringLiteral("tool-menu-1")));
    ASSERT_TRUE(dialogShows(QStringLiteral("trigger-add")));
    audit(QStringLiteral("designer/triggers-empty"));
    closeDialog();

    openConfig(demandingConfig());
    clickAt(windowView()->toolbarButtons()[5]);
    ASSERT_TRUE(clickKey(QStringLiteral("tool-menu-1")));
    ASSERT_TRUE(dialogShows(QStringLiteral("trigger-add")));
    audit(QStringLiteral("designer/triggers"));
    // Opens the first trigger, so demandingConfig() must contain at least one.
    ASSERT_TRUE(clickKey(QStringLiteral("trigger-edit-0")));
    ASSERT_TRUE(dialogShows(QStringLiteral("trigger-edit-page")));
    audit(QStringLiteral("designer/trigger-edit"));
    ASSERT_TRUE(clickKey(QStringLiteral("editor-cancel")));
    ASSERT_TRUE(dialogShows(QStringLiteral("trigger-add")));
    ASSERT_TRUE(clickKey(QStringLiteral("trigger-add")));
    ASSERT_TRUE(dialogShows(QStringLiteral("trigger-edit-page")));
    audit(QStringLiteral("designer/trigger-new"));
}

TEST_F(DesignerScreenAudit, SettingsAndTransfer)
{
    // Set before the app starts. qputenv() changes the environment of the whole process, not just
    // of this test.
    qputenv("VELMORA_BROADCAST", "127.0.0.1");
    startLoaded();
    openConfig(demandingConfig());
    clickAt(windowView()->settingsButton());
    ASSERT_TRUE(dialogShows(QStringLiteral("dialog-close")));
    audit(QStringLiteral("designer/settings"));
    closeDialog();
    clickAt(windowView()->toolbarButtons()[5]);
    ASSERT_TRUE(clickKey(QStringLiteral("tool-menu-2")));
    ASSERT_TRUE(dialogShows(QStringLiteral("dialog-close")));
    audit(QStringLiteral("designer/transfer"));
}

TEST_F(DesignerScreenAudit, MessagesAndTheDebugTool)
{
    startLoaded();
    openConfig(std::make_shared<TouchConfig>());
    clickAt(windowView()->toolbarButtons()[2]);
    ASSERT_TRUE(dialogShows(QStringLiteral("dialog-message")));
    audit(QStringLiteral("designer/alert"));
    ASSERT_TRUE(clickKey(QStringLiteral("dialog-close")));
    // The closed dialog must have left the host before the next click, or the wait that follows
    // could look at the old one.
    ASSERT_TRUE(waitUntil([this] { return host()->entries().isEmpty(); }));
    clickAt(windowView()->toolbarButtons()[0]);
    ASSERT_TRUE(dialogShows(QStringLiteral("dialog-ok")));
    audit(QStringLiteral("designer/confirm"));
    ASSERT_TRUE(clickKey(QStringLiteral("dialog-cancel")));
    ASSERT_TRUE(waitUntil([this] { return host()->entries().isEmpty(); }));
    // The bound is inclusive, so this clicks once more than the threshold: a threshold of 5 would
    // give 6 clicks. Single click results are ignored; the wait below decides.
    for (int tap = 0; tap <= AppLogic::debugTapThreshold; ++tap)
        clickKey(QStringLiteral("sidebar-support"));
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("debug-reset-software")) != nullptr; }));
    audit(QStringLiteral("designer/debug-tool"));
}

// The panel role on this machine, with the simulated panel device.
class PanelScreenAudit : public ScreenWalk {
protected:
    void SetUp() override
    {
        // The role, the device and the back-press state are put in place before the base SetUp(),
        // so that it already runs as a panel. The storage and state->init() come after it, because
        // state belongs to the base fixture.
        Platform::setPanel(true);
        device = SimulatedPanelDevice::install();
        BackPressed::resetForTesting();
        ScreenWalk::SetUp();
        storage = std::make_unique<PanelStorage>(tempPath(QStringLiteral("panel")));
        runTask(state->init());
    }

    std::shared_ptr<SimulatedPanelDevice> device;
    // Declared after device and so destroyed before it, since members go in reverse order.
    std::unique_ptr<PanelStorage> storage;
};

TEST_F(PanelScreenAudit, LoadingEmptyAndTheWorkspace)
{
    Timings timings = Timings::current();
    timings.loadingEnd = std::chrono::milliseconds(1500);
    Timings::set(timings);
    start();
    ASSERT_TRUE(waitUntil([this] { return homePage()->loadStarted(); }));
    audit(QStringLiteral("panel/loading"));
    ASSERT_TRUE(waitUntil([this] { return !state->loading() && windowView() && windowView()->isVisible(); }));
    audit(QStringLiteral("panel/empty"));
    // setConfig() returns a task here, which has to be run before state->config() is read below.
    runTask(state->setConfig(demandingConfig()));
    // The state is changed first and home is then told by hand, so its handler finds the new
    // value.
    state->setEditable(false);
    home->onEditableChanged();
    home->onPageSelected(state->config()->pages.first());
    settle();
    audit(QStringLiteral("panel/workspace-grid"));
    home->onPageSelected(state->config()->pages.at(1));
    settle();
    audit(QStringLiteral("panel/workspace-slide"));
    QTest::keyClick(main.window.get(), Qt::Key_Escape);
    // The notice is found by object name among the host's labels, and one match is enough. SetUp()
    // reset the back-press state, so this Escape counts as the first press.
    ASSERT_TRUE(waitUntil([this] { return !host()->findChildren<QLabel*>(QStringLiteral("toast-message")).isEmpty(); }));
    audit(QStringLiteral("panel/back-notice"));
}

} // namespace
} // namespace panel::test
