/*
 * The tests run the real main window in process: they press its buttons or call the home commands,
 * then check the application state, the open dialogs, the files written and the log. Those that
 * look at the loading phase call start() and wait for its end themselves, while the others go
 * through startLoaded(). File dialogs are scripted, so an answer is queued with answerOpen or
 * answerSave before the step that asks for it. Effects often arrive through the event loop, so a
 * step is usually followed by waitUntil before its result is read. ASSERT guards whatever later
 * lines depend on, and EXPECT lets the test go on.
 */
#include "views/home/main_screens_test.h"

#include "panel_app/app/root/home_wiring.h"
#include "panel_app/app/root/window_set_up.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/layout_preset.h"
#include "panel_app/domain/theme_preset.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/modules/transmission/tcp_up_load_client.h"
#include "panel_app/modules/transmission/udp_search_client.h"
#include "panel_app/modules/transmission/udp_search_server.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/ui/drag_area.h"
#include "panel_app/platform/ui/speech_bubble.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/utils/helper/identity_hash.h"
#include "panel_app/views/components/dialog/ui_create_dialog_content.h"
#include "panel_app/views/components/form/template_browser.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/others/button_tile.h"
#include "panel_app/views/components/touch/ui_touch_button.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "panel_app/views/components/touch/ui_touch_tab.h"
#include "panel_app/views/home/close_guard.h"
#include "panel_app/views/home/debug_tool_view.h"
#include "panel_app/views/home/home_commands.h"
#include "panel_app/views/home/loading_placeholder.h"
#include "panel_app/views/home/page_list.h"
#include "panel_app/views/home/perform_area.h"
#include "panel_app/views/home/welcome_view.h"

#include "modules/transmission/link_test_support.h"
#include "support/editor_buttons.h"
#include "support/files.h"
#include "support/local_peers.h"

#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QRegularExpression>

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace panel::test {
namespace {

// A template pack as the maker ships it: one TCP device without an address
// and a page whose first cell sends "POWER ON" to it.
QString writeTemplate(const QString& path, quint16 port, std::shared_ptr<ScriptedFileDialogs> dialogs)
{
    TouchConfig config;
    // The map key and the device's own uuid are the same text, and the button below names the
    // device by it. The address is left unset, which is what makes the template page ask for one.
    config.devices.insert(QStringLiteral("dev-1"),
        TouchDevice({.name = QStringLiteral("Projector"), .uuid = QStringLiteral("dev-1"), .port = port, .protocol = Protocol::tcp}));
    // The three lists are filled in step, one entry each: the text "POWER ON" for dev-1 with a
    // delay of 0.
    auto button = std::make_shared<SetOnlyTouchButton>();
    button->devices = {QStringLiteral("dev-1")};
    button->commands = {QStringLiteral("POWER ON")};
    button->delayTimes = {0};
    std::shared_ptr<TouchLayout> layout = LayoutPreset::uniform3x3();
    // The button must sit in the first element, because the preview test presses the first cell of
    // the grid and expects the command to arrive at the device.
    layout->elements.first()->button = button;
    auto tab = std::make_shared<TouchTab>();
    tab->name = QStringLiteral("Room");
    config.pages = {std::make_shared<TouchPage>(TouchPage::Options{.friendlyName = QStringLiteral("Room"), .tab = tab, .layout = layout})};
    // The export asks the scripted dialog for its target, so the answer has to be queued first.
    // The request is also counted: a test that exports once more afterwards finds two entries in
    // saveRequests().
    dialogs->answerSave(path);
    const std::optional<std::optional<QString>> written
        = runTask(ConfigIO::exportToFile(JsonText::dump(config.toJson()), {.extension = QStringLiteral("template")}));
    // The result is an optional inside an optional, and both must hold a value before the path is
    // read. Otherwise an empty string comes back, which a test can assert against before it uses
    // the path.
    return written && *written ? **written : QString();
}

// The template page's address inputs, found by their fields' keys
// ("template-address-" and the device's id).
QList<UiInput*> addressInputsOf(const QWidget* page)
{
    QList<UiInput*> inputs;
    // The pattern is anchored at its start, so only names that begin with the prefix match,
    // whatever device id follows. The template of writeTemplate has one device and therefore gives
    // one input.
    for (const QWidget* field : page->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^template-address-")))) {
        // A matching field that holds no UiInput is skipped, so the list contains no null
        // pointers.
        if (auto* input = field->findChild<UiInput*>())
            inputs << input;
    }
    return inputs;
}

// Adds nothing to the fixture; it gives the tests here a suite name of their own.
class DesktopScreensTest : public MainScreensTest {};

TEST_F(DesktopScreensTest, StartsOnThePlaceholderThenWelcomesWithOnlyNewAndLoad)
{
    // The order checked here is placeholder, first frame, start of the load, welcome view. Right
    // after start() none of the waiting steps has run yet, so the placeholder's state can be read
    // directly.
    start();
    EXPECT_TRUE(state->loading());
    // The window view may not exist yet or may exist hidden; both count as not shown, so the
    // pointer is tested first.
    EXPECT_FALSE(windowView() && windowView()->isVisible()) << "the placeholder is shown";
    EXPECT_EQ(main.window->windowTitle(), QStringLiteral("Velmora Touch"));
    // The starting size is also the minimum, so the user can enlarge the window but not shrink it
    // below this.
    EXPECT_EQ(main.window->size(), WindowSetUp::size);
    EXPECT_EQ(main.window->minimumSize(), WindowSetUp::size);
    ASSERT_TRUE(waitUntil([this] { return homePage()->loadStarted(); })) << "loading starts after the first frame";
    ASSERT_TRUE(waitUntil([this] { return !state->loading() && windowView() && windowView()->isVisible(); }));
    EXPECT_FALSE(homePage()->loadingPlaceholder()->isVisible());

    EXPECT_TRUE(find(QStringLiteral("welcome-view"))->isVisible());
    EXPECT_EQ(find<QLabel>(QStringLiteral("welcome-app-name"))->text(), state->appInfo().appName);
    const QList<ButtonBase*>& tools = windowView()->toolbarButtons();
    // The loop below indexes six entries, so a different count has to stop the test here.
    ASSERT_EQ(tools.size(), 6);
    // By position: New, Load, export of the configuration, export as a template, the switch
    // between preview and edit mode, and the management menu. Without a configuration only the
    // first two have something to work on. Other tests press the buttons by these same indices.
    const bool expected[] = {true, true, false, false, false, false};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tools[i]->isButtonEnabled(), expected[i]) << "toolbar button " << i;
    EXPECT_FALSE(windowView()->addTile()->isButtonEnabled());
    EXPECT_FALSE(windowView()->settingsButton()->isButtonEnabled());
    EXPECT_TRUE(windowView()->supportButton()->isButtonEnabled());

    // The version bubble follows the pointer over Support.
    home->commands().onSupportButtonEnter();
    // The enter and exit handlers are called directly, so the check does not depend on where the
    // real pointer is.
    EXPECT_TRUE(windowView()->versionBubble()->isVisible());
    EXPECT_EQ(windowView()->versionBubble()->text(), QStringLiteral("Version ") + state->appInfo().version);
    home->commands().onSupportButtonExit();
    EXPECT_FALSE(windowView()->versionBubble()->isVisible());
}

// The loading placeholder's logo lies where the window frame's will, so it
// does not jump when loading ends: both boxes at the left edge, the logo
// centred inside their margin.
TEST_F(DesktopScreensTest, TheLogoStaysPutWhenLoadingEnds)
{
    start();
    ASSERT_TRUE(state->loading());
    const auto logoIn = [this](const QString& box) -> std::optional<QRect> {
        QWidget* area = find(box);
        // Only direct children are searched, so the first widget found is the box's own and not
        // one nested deeper. A box that does not exist gives an empty list and ends in nullopt
        // instead of a null access.
        const QList<QWidget*> images = area ? area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly) : QList<QWidget*>();
        if (images.isEmpty())
            return std::nullopt;
        // The two logos have different parents, so their positions are comparable only after being
        // mapped to the window's coordinates.
        return QRect(images.first()->mapTo(main.window.get(), QPoint()), images.first()->size());
    };
    // Measured before the wait, because the placeholder is hidden once loading has ended.
    const std::optional<QRect> loading = logoIn(QStringLiteral("loading-logo"));
    ASSERT_TRUE(loading);
    EXPECT_EQ(find(QStringLiteral("loading-logo"))->mapTo(main.window.get(), QPoint()).x(), 0);
    ASSERT_TRUE(waitUntil([this] { return !state->loading() && windowView() && windowView()->isVisible(); }));
    const std::optional<QRect> loaded = logoIn(QStringLiteral("title-logo"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loading, *loaded);
}

// The dark design throughout: the welcome view and the ring round the
// workspace canvas lie on the theme's page colour, and the texts are set in
// the stand-in for the theme's font.
TEST_F(DesktopScreensTest, TheThemesGroundAndFontAreEverywhere)
{
    startLoaded();
    // Lets pending layout and paint events run, so the grab shows the finished welcome view.
    QCoreApplication::processEvents();
    const QImage shot = main.window->grab().toImage();
    // Opaque dark grey in ARGB order: alpha FF, then 1A for red, green and blue alike.
    const QRgb ground = 0xFF1A1A1A;
    auto* name = find<QLabel>(QStringLiteral("welcome-app-name"));
    // A point 20 pixels left of the name at half its height, which lies on the welcome view's
    // ground and outside the text.
    const QPoint besideName = name->mapTo(main.window.get(), QPoint(-20, name->height() / 2));
    EXPECT_EQ(shot.pixel(besideName), ground);
    QWidget* canvas = find(QStringLiteral("window-canvas"));
    // Two pixels inside the canvas's left edge, in the strip that stays free because the canvas is
    // wider than the workspace within it.
    const QPoint ring = canvas->mapTo(main.window.get(), QPoint(2, canvas->height() / 2));
    EXPECT_EQ(shot.pixel(ring), ground) << "the canvas is wider than the workspace it centres";
    // QFontInfo reports the font actually used for drawing, while QFont would only repeat the
    // family that was asked for.
    EXPECT_EQ(QFontInfo(name->font()).family(), QStringLiteral("Liberation Sans"));
}

// The welcome view stands while the theme changes (closing a configuration
// of another theme, a reset, the tour's end): its links take the new colour
// at once, not at the next hover.
TEST_F(DesktopScreensTest, TheWelcomeLinksTakeANewThemeAtOnce)
{
    startLoaded();
    auto config = std::make_shared<TouchConfig>();
    config->pages << std::make_shared<TouchPage>(TouchPageOptions{.friendlyName = QStringLiteral("Room")});
    config->theme = ThemePreset::find(QStringLiteral("Blue"));
    runTask(state->setConfig(config));
    // Proves that the Blue theme really took effect. Without this, the return to the default
    // colour below could hold although nothing had ever changed.
    ASSERT_NE(Theme::current().primaryColor().rgba(), Theme::defaultPrimary);
    // Setting no configuration closes the open one and brings back both the default theme and the
    // welcome view.
    runTask(state->setConfig(nullptr));
    ASSERT_EQ(Theme::current().primaryColor().rgba(), Theme::defaultPrimary);
    ASSERT_TRUE(waitUntil([this] {
        QWidget* welcome = find(QStringLiteral("welcome-view"));
        return welcome && welcome->isVisible();
    }));
    QCoreApplication::processEvents();
    // The most colourful pixel of the link is of the theme's hue.
    const QImage shot = find(QStringLiteral("welcome-new"))->grab().toImage();
    // Black has a saturation times value of 0, so the first pixel with some colour replaces it.
    // Grey pixels also score 0 and are passed over.
    QColor strongest(Qt::black);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // The product favours pixels that are both saturated and bright. With saturation 200
            // and value 255 a pixel scores 51000 and beats a paler edge pixel of saturation 100,
            // which scores 25500.
            if (pixel.hsvSaturation() * pixel.value() > strongest.hsvSaturation() * strongest.value())
                strongest = pixel;
        }
    }
    // Text edges are blended with the ground, so the hue may differ by up to 8 degrees instead of
    // having to match exactly.
    EXPECT_LE(std::abs(strongest.hsvHue() - QColor::fromRgba(Theme::defaultPrimary).hsvHue()), 8) << strongest.name().toStdString();
}

TEST_F(DesktopScreensTest, CloseDuringLoadingIsAtOnceAndEndsTheStateOnce)
{
    start();
    ASSERT_TRUE(state->loading());
    click(homePage()->loadingPlaceholder()->closeButton());
    EXPECT_FALSE(main.window->isVisible()) << "no question while loading";
    // The window is destroyed while the load may still be under way. The wait below is for the
    // shutdown, so the log is read only after the state has ended.
    main.window.reset();
    ASSERT_TRUE(waitUntil([] { return AppShutdown::instance().isDone(); }));
    // The load that was under way does nothing after the end.
    processEventsFor(std::chrono::milliseconds(150));
    EXPECT_FALSE(logged(QStringLiteral("onAppLoaded----")));
}

TEST_F(DesktopScreensTest, TheCloseQuestionAsksOnceAndClosesOnlyOnOk)
{
    startLoaded();
    click(windowView()->closeButton());
    // The question opens through the event loop, so it has to be on screen before the second close
    // request is sent. Otherwise that request would not meet a question already open.
    ASSERT_TRUE(waitUntil([this] { return dialogMessage() == QStringLiteral("Are you sure you want to exit the application?"); }));
    // A second request (the window manager, Alt+F4) opens no second question.
    main.window->close();
    // There is no event to wait for when nothing should happen, so the loop runs for a while to
    // give a second question the chance to appear.
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(host()->entries().size(), 1);
    click(inDialog(QStringLiteral("dialog-cancel")));
    // The guard must have finished with the cancelled question. A close request sent while it is
    // still asking opens no new one, and the next part of the test would wait in vain.
    ASSERT_TRUE(waitUntil([this] { return !main.closeGuard->asking(); }));
    EXPECT_TRUE(main.window->isVisible());

    // After Cancel the guard starts afresh: this request must bring up the question again.
    main.window->close();
    ASSERT_TRUE(waitUntil([this] { return inDialog(QStringLiteral("dialog-ok")) != nullptr; }));
    click(inDialog(QStringLiteral("dialog-ok")));
    ASSERT_TRUE(waitUntil([this] { return !main.window->isVisible(); }));
    EXPECT_TRUE(host()->entries().isEmpty()) << "no second question after OK";
    // The shutdown is awaited only after the window is gone, as in the test of closing during
    // loading.
    main.window.reset();
    ASSERT_TRUE(waitUntil([] { return AppShutdown::instance().isDone(); }));
}

TEST_F(DesktopScreensTest, CreateFromATemplatePreviewPressSaveAndReload)
{
    // The peer listens on this machine and answers "OK". Its port is written into the template, so
    // the address is all that is left to type in the dialog.
    LocalTcpPeer device(LocalTcpPeer::answer("OK"));
    const QString templatePath = writeTemplate(tempPath(QStringLiteral("maker.template")), device.port(), dialogs);
    ASSERT_FALSE(templatePath.isEmpty());
    startLoaded();

    click(windowView()->toolbarButtons()[0]);
    ASSERT_TRUE(waitUntil([this] { return inDialog(QStringLiteral("create-template")) != nullptr; }));
    // The dialog's logic is registered for as long as the dialog is open. The counterpart check
    // after closing shows that it is removed again.
    EXPECT_NE(StateContainer::instance().find<UiCreateDialogContentLogic>(), nullptr);
    click(inDialog(QStringLiteral("create-template")));
    auto* content = inDialog<UiCreateDialogContent>(QStringLiteral("create-dialog"));
    ASSERT_NE(content, nullptr);
    panel::detail::CreateTemplatePage* page = content->templatePage();
    ASSERT_TRUE(waitUntil([page] { return page->isVisible(); }));
    // Nothing has been chosen yet. The button stays off after the template is read, too, because
    // its device has no address, and comes on only once one has been typed.
    EXPECT_FALSE(submitButtonOf(page)->isButtonEnabled());

    dialogs->answerOpen({templatePath});
    // The page's browser is the one template browser, with its busy dots.
    ASSERT_NE(page->findChild<panel::detail::TemplateBrowser*>(), nullptr);
    click(page->browser()->browseButton());
    ASSERT_TRUE(waitUntil([page] { return addressInputsOf(page).size() == 1; }));
    EXPECT_EQ(page->browser()->pathController()->text(), templatePath);
    ASSERT_TRUE(waitUntil([page] { return !submitButtonOf(page)->isButtonEnabled(); }));
    QTest::keyClicks(addressInputsOf(page).first()->field(), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitUntil([page] { return submitButtonOf(page)->isButtonEnabled(); }));
    click(submitButtonOf(page));
    click(submitButtonOf(page)); // a double click makes one configuration
    ASSERT_TRUE(waitUntil([this] { return state->config() != nullptr; }));
    // Kept to be compared once the dialog has closed: if the second click had made another
    // configuration, the state would then hold a different pointer.
    const std::shared_ptr<TouchConfig> created = state->config();
    ASSERT_TRUE(waitUntil([this] { return host()->entries().isEmpty(); })) << "the dialog closes 300 ms later";
    EXPECT_EQ(StateContainer::instance().find<UiCreateDialogContentLogic>(), nullptr);
    EXPECT_EQ(state->config(), created);
    EXPECT_EQ(created->devices.begin()->second.ip, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(state->editable());

    // The first page is selected after the frame; every tool is on in edit mode.
    ASSERT_TRUE(waitUntil([this, created] { return home->currentPage() == created->pages.first(); }));
    for (ButtonBase* tool : windowView()->toolbarButtons())
        EXPECT_TRUE(tool->isButtonEnabled());
    PerformArea* area = windowView()->performArea();
    // The grid and the page list are used further down, so both are checked while the
    // configuration is still in edit mode.
    ASSERT_NE(area->gridPage(), nullptr);
    ASSERT_EQ(area->pageList()->tabs().size(), 1);

    // Preview: Management, Add and settings go grey; a press reaches the device.
    click(windowView()->toolbarButtons()[4]);
    ASSERT_FALSE(state->editable());
    EXPECT_FALSE(windowView()->toolbarButtons()[5]->isButtonEnabled());
    EXPECT_FALSE(windowView()->addTile()->isButtonEnabled());
    EXPECT_TRUE(windowView()->toolbarButtons()[4]->isButtonEnabled());
    ASSERT_FALSE(area->gridPage()->cells().isEmpty());
    click(area->gridPage()->cells().first());
    // Checks for containment and not equality, because the received bytes may hold more than the
    // command text.
    ASSERT_TRUE(waitUntil([&device] { return device.received().contains("POWER ON"); }));

    // Export the configuration through the save dialog: no question for a new file.
    const QString saved = tempPath(QStringLiteral("room.orvane"));
    dialogs->answerSave(saved);
    click(windowView()->toolbarButtons()[2]);
    // The file can exist before the command has finished. The next toolbar click needs the command
    // to be idle, since a load is ignored while another command is busy.
    ASSERT_TRUE(waitUntil([this, saved] { return QFile::exists(saved) && !home->commands().busy(); }));
    // The first request came from writeTemplate, the second from this export.
    ASSERT_EQ(dialogs->saveRequests().size(), 2u);
    // The proposed name comes from the device, "Projector", and not from the page, which is called
    // "Room".
    EXPECT_EQ(dialogs->saveRequests().back().proposedName, QStringLiteral("Projector.orvane"));

    // Load it back: asked first, then the same screen.
    dialogs->answerOpen({saved});
    click(windowView()->toolbarButtons()[1]);
    ASSERT_TRUE(waitUntil([this] {
        return dialogMessage() == QStringLiteral("The current configuration will be abandoned if you open a file. Do you want to continue?");
    }));
    click(inDialog(QStringLiteral("dialog-ok")));
    // The old configuration stays in place until the new one has been read, so a non-null state is
    // not enough: the pointer must also differ from the created one.
    ASSERT_TRUE(waitUntil([this, created] { return state->config() && state->config() != created && !home->commands().busy(); }));
    EXPECT_TRUE(state->editable()) << "a loaded configuration opens in edit mode";
    const std::shared_ptr<TouchConfig> loaded = state->config();
    EXPECT_EQ(loaded->pages.size(), created->pages.size());
    // The loaded configuration is made of new objects, so the two are compared as JSON text, which
    // covers their whole serialised content.
    EXPECT_EQ(JsonText::dump(loaded->toJson()), JsonText::dump(created->toJson()));
    ASSERT_TRUE(waitUntil([this, loaded] { return home->currentPage() == loaded->pages.first(); }));
}

TEST_F(DesktopScreensTest, ANewConfigurationCreatedInPreviewIsLoggedBeforeTheSwitchToEditMode)
{
    LocalTcpPeer device(LocalTcpPeer::answer("OK"));
    const QString templatePath = writeTemplate(tempPath(QStringLiteral("maker.template")), device.port(), dialogs);
    ASSERT_FALSE(templatePath.isEmpty());
    startLoaded();
    // Through the template road of the create dialog, once it is open.
    const auto createFromTemplate = [&] {
        ASSERT_TRUE(waitUntil([this] { return inDialog(QStringLiteral("create-template")) != nullptr; }));
        click(inDialog(QStringLiteral("create-template")));
        panel::detail::CreateTemplatePage* page = inDialog<UiCreateDialogContent>(QStringLiteral("create-dialog"))->templatePage();
        ASSERT_TRUE(waitUntil([page] { return page->isVisible(); }));
        // Queued again on each run, because each run presses the browse button once.
        dialogs->answerOpen({templatePath});
        click(page->browser()->browseButton());
        ASSERT_TRUE(waitUntil([page] { return addressInputsOf(page).size() == 1; }));
        QTest::keyClicks(addressInputsOf(page).first()->field(), QStringLiteral("127.0.0.1"));
        ASSERT_TRUE(waitUntil([page] { return submitButtonOf(page)->isButtonEnabled(); }));
        click(submitButtonOf(page));
        // The dialog must be gone before the caller presses the toolbar behind it.
        ASSERT_TRUE(waitUntil([this] { return host()->entries().isEmpty(); }));
    };
    click(windowView()->toolbarButtons()[0]);
    createFromTemplate();
    // An ASSERT that fails inside the lambda only returns from the lambda. The test has to ask for
    // the failure itself and stop here.
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<TouchConfig> first = state->config();
    ASSERT_TRUE(first);
    // Leaves edit mode, so the second creation has to switch back to it and thereby write the line
    // whose place in the log is checked.
    click(windowView()->toolbarButtons()[4]);
    ASSERT_FALSE(state->editable());

    click(windowView()->toolbarButtons()[0]);
    ASSERT_TRUE(waitUntil([this] {
        return dialogMessage() == QStringLiteral("The new configuration will overwrite the current configuration. Do you want to continue?");
    }));
    click(inDialog(QStringLiteral("dialog-ok")));
    createFromTemplate();
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<TouchConfig> second = state->config();
    ASSERT_TRUE(second && second != first);
    EXPECT_TRUE(state->editable());
    const std::deque<OutputEvent>& events = LogFactory::memoryOutput()->events();
    const auto lastAt = [&events](const QString& message) {
        // Searches from the newest event backwards, because the switch message may also stand in
        // the log from an earlier step. The index is signed: with an empty log it starts at -1 and
        // the loop does not run, whereas an unsigned one would wrap round.
        for (auto i = static_cast<std::ptrdiff_t>(events.size()) - 1; i >= 0; --i) {
            // Only the end of the first line is compared, so text in front of the message does not
            // matter. An event without lines yields an empty string and does not match.
            if (events[static_cast<std::size_t>(i)].lines.value(0).endsWith(message))
                return i;
        }
        // Written as ptrdiff_t because both returns must have the same type for the lambda's
        // result to be deduced.
        return std::ptrdiff_t(-1);
    };
    // The hash of the second configuration's identity keeps the line about the first one from
    // being taken for it.
    const qsizetype created = lastAt(QStringLiteral("Create a new configuration: #") + identityHashText(second.get()) + QLatin1Char('.'));
    const qsizetype switched = lastAt(QStringLiteral("Switch to edit mode."));
    // Both messages must have been found. A creation line that was never logged would give -1,
    // which is less than any index, and the order check below would pass wrongly.
    ASSERT_GE(created, 0);
    ASSERT_GE(switched, 0);
    EXPECT_LT(created, switched);
}

// Every step's title is inset alike from the dialog box's left edge.
TEST_F(DesktopScreensTest, TheCreateDialogsStepTitlesStandAlike)
{
    startLoaded();
    home->commands().onConfigurationNew();
    ASSERT_TRUE(waitUntil([this] { return inDialog(QStringLiteral("create-third-party")) != nullptr; }));
    auto* content = inDialog<UiCreateDialogContent>(QStringLiteral("create-dialog"));
    ASSERT_NE(content, nullptr);
    // Where the shown title's text starts, from the content's left edge.
    const auto titleLeft = [content] {
        // The steps use one object name for their titles, so several labels can match and only the
        // visible one counts. With none visible the result is -1, which cannot equal the expected
        // 20.
        for (auto* title : content->findChildren<QLabel*>(QStringLiteral("create-step-title"))) {
            if (title->isVisible())
                return title->mapTo(content, title->contentsRect().topLeft()).x();
        }
        return -1;
    };
    EXPECT_EQ(titleLeft(), 20) << "the choice";
    for (const char* step : {"create-template", "create-third-party"}) {
        click(inDialog(QLatin1String(step)));
        // The choices must have left before the title is measured, otherwise the title of the
        // choice could still be the one found.
        ASSERT_TRUE(waitUntil([&] { return inDialog(QStringLiteral("create-choices")) == nullptr; })) << step;
        EXPECT_EQ(titleLeft(), 20) << step;
        QWidget* back = nullptr;
        // More than one step can have a back button under this name, so the visible one is picked.
        for (auto* button : content->findChildren<QWidget*>(QStringLiteral("editor-cancel"))) {
            if (button->isVisible())
                back = button;
        }
        ASSERT_NE(back, nullptr) << step;
        click(back);
        // The next round presses a button of the choice, so the dialog has to be back there first.
        ASSERT_TRUE(waitUntil([this] { return inDialog(QStringLiteral("create-choices")) != nullptr; })) << step;
    }
}

TEST_F(DesktopScreensTest, ThirdPartyDeviceRoadHandsOverOneDevice)
{
    startLoaded();
    home->commands().onConfigurationNew();
    ASSERT_TRUE(waitUntil([this] { return inDialog(QStringLiteral("create-third-party")) != nullptr; }));
    click(inDialog(QStringLiteral("create-third-party")));
    auto* content = inDialog<UiCreateDialogContent>(QStringLiteral("create-dialog"));
    panel::detail::CreateThirdPartyPage* page = content->thirdPartyPage();
    ASSERT_TRUE(waitUntil([page] { return page->isVisible(); }));
    EXPECT_FALSE(submitButtonOf(page)->isButtonEnabled());
    // The values go straight into the text controllers, without key presses, and the submit button
    // still has to react to them.
    page->nameText()->setText(QStringLiteral("Camera"));
    page->addressText()->setText(QStringLiteral("127.0.0.1"));
    page->portText()->setText(QStringLiteral("5678"));
    // Telnet shows the user row, so a name and password can be filled in. Going back to TCP hides
    // the row with both still typed, and the checks below require that the finished device carries
    // neither.
    page->onProtocolChanged(Protocol::telnet);
    EXPECT_TRUE(page->userRow()->isVisible());
    page->usernameText()->setText(QStringLiteral("admin"));
    page->passwordText()->setText(QStringLiteral("secret"));
    page->onProtocolChanged(Protocol::tcp);
    EXPECT_FALSE(page->userRow()->isVisible());
    ASSERT_TRUE(waitUntil([page] { return submitButtonOf(page)->isButtonEnabled(); }));
    // The handler is called directly, past the button's enabled state, so the second call really
    // reaches it. It must not add another device or configuration.
    page->onCreateTapped();
    page->onCreateTapped();
    ASSERT_TRUE(waitUntil([this] { return state->config() != nullptr; }));
    const std::shared_ptr<TouchConfig> config = state->config();
    ASSERT_EQ(config->devices.size(), 1);
    const TouchDevice& device = config->devices.begin()->second;
    EXPECT_EQ(device.name, QStringLiteral("Camera"));
    EXPECT_EQ(device.port, 5678);
    EXPECT_EQ(device.protocol, Protocol::tcp);
    EXPECT_TRUE(device.username.isEmpty());
    EXPECT_TRUE(device.password.isEmpty());
    // A third-party device brings no layout with it, so unlike the template road this one starts
    // without pages.
    EXPECT_TRUE(config->pages.isEmpty());
    ASSERT_TRUE(waitUntil([this] { return host()->entries().isEmpty(); }));
    EXPECT_TRUE(logged(QStringLiteral("Create a new configuration: #") + identityHashText(config.get()) + QLatin1Char('.')));

    // A new configuration over an open one asks first; the next opening starts at the choice.
    home->commands().onConfigurationNew();
    ASSERT_TRUE(waitUntil([this] {
        return dialogMessage() == QStringLiteral("The new configuration will overwrite the current configuration. Do you want to continue?");
    }));
    click(inDialog(QStringLiteral("dialog-ok")));
    ASSERT_TRUE(waitUntil([this] { return inDialog(QStringLiteral("create-choices")) != nullptr; }));
    auto* again = inDialog<UiCreateDialogContent>(QStringLiteral("create-dialog"));
    // The dialog is built anew, so "Camera" from the first round must not come back.
    EXPECT_TRUE(again->thirdPartyPage()->nameText()->text().isEmpty());
}

TEST_F(DesktopScreensTest, TheTemplateExportDropsTheAddressesOfItsCopyOnly)
{
    LocalTcpPeer device;
    startLoaded();
    // The argument is evaluated first: writeTemplate uses up its own save answer and returns the
    // path, and only then is that path queued for the open dialog.
    dialogs->answerOpen({writeTemplate(tempPath(QStringLiteral("maker.template")), 23, dialogs)});
    // A load that yields nothing becomes a null pointer, which the next line catches.
    std::shared_ptr<TouchConfig> config = runTask(ConfigIO::loadAsInstance({})).value_or(nullptr);
    ASSERT_NE(config, nullptr);
    // The template has no address of its own. One is set here so that the export has something to
    // drop.
    config->devices.begin()->second.ip = QStringLiteral("127.0.0.1");
    runTask(state->setConfig(config));
    const QString exported = tempPath(QStringLiteral("demo.template"));
    dialogs->answerSave(exported);
    click(windowView()->toolbarButtons()[3]);
    ASSERT_TRUE(waitUntil([this, exported] { return QFile::exists(exported) && !home->commands().busy(); }));
    EXPECT_EQ(dialogs->saveRequests().back().proposedName, QStringLiteral("Projector.template"));
    EXPECT_EQ(config->devices.begin()->second.ip, QStringLiteral("127.0.0.1")) << "the open configuration keeps its address";
    dialogs->answerOpen({exported});
    const std::shared_ptr<TouchConfig> read = runTask(ConfigIO::loadAsInstance({})).value_or(nullptr);
    ASSERT_NE(read, nullptr);
    // Only the address is dropped: port 23 and the page come back from the file unchanged.
    EXPECT_TRUE(read->devices.begin()->second.ip.isEmpty());
    EXPECT_EQ(read->devices.begin()->second.port, 23);
    EXPECT_EQ(read->pages.size(), 1);
}

TEST_F(DesktopScreensTest, APackPastTheReadingLimitsIsRefusedWithAMessageNamingTheKey)
{
    // The list has 40000 entries against a limit of 4096, so it is far beyond the boundary and not
    // a test of the exact edge.
    Json elements = Json::array();
    for (int i = 0; i < 40000; ++i)
        elements.push_back({{"position", {0.0, 0.0, 1.0, 1.0}}});
    // The list stands in the layout of the one page, which is why the message names the key as
    // pages[0].layout.elements.
    const Json huge = {{"fileVersion", 3}, {"pages", {{{"tab", Json::object()}, {"layout", {{"elements", elements}}}}}}};
    const QString path = tempPath(QStringLiteral("huge.orvane"));
    // The JSON is packed directly, so no TouchConfig of that size has to be built and exported
    // first.
    panel::detail::Pack::pack(JsonText::dump(huge), path);
    startLoaded();

    dialogs->answerOpen({path});
    click(windowView()->toolbarButtons()[1]);
    ASSERT_TRUE(waitUntil([this] { return dialogMessage().startsWith(QStringLiteral("Can't load configuration file.")); }));
    EXPECT_THAT(dialogMessage().toStdString(),
        testing::HasSubstr("\"pages[0].layout.elements\": holds more than the 4096 entries a configuration may have."));
    EXPECT_FALSE(state->config());
    // A refused file must also release the busy state, or later commands would be ignored.
    EXPECT_FALSE(home->commands().busy());
}

TEST_F(DesktopScreensTest, AnExportTooLargeForAFileSaysSoAndKeepsTheOldFileWhole)
{
    // The template is written and loaded before the window starts. This needs only the scripted
    // dialogs, and its save and open answers are used up before the export queues its own.
    dialogs->answerOpen({writeTemplate(tempPath(QStringLiteral("maker.template")), 23, dialogs)});
    std::shared_ptr<TouchConfig> config = runTask(ConfigIO::loadAsInstance({})).value_or(nullptr);
    ASSERT_NE(config, nullptr);
    config->devices.begin()->second.ip = QStringLiteral("127.0.0.1");
    // A logo of 17 MiB, written as three digits and a comma a byte: 68 MiB of text.
    config->logo = QByteArray(17 * 1024 * 1024, '\xC8');
    startLoaded();
    runTask(state->setConfig(config));
    const QString target = tempPath(QStringLiteral("room.orvane"));
    // The existing file serves two purposes: it brings up the question about overwriting, and its
    // content shows at the end whether the failed export touched it.
    writeFile(target, QByteArray("the earlier save"));

    dialogs->answerSave(target);
    click(windowView()->toolbarButtons()[2]);
    ASSERT_TRUE(waitUntil([this] { return dialogMessage() == QStringLiteral("Do you want to overwrite the existing file?"); }));
    click(inDialog(QStringLiteral("dialog-ok")));
    // The size is found to be too large only after the user has agreed to overwrite, so both
    // dialogs appear in this order.
    ASSERT_TRUE(waitUntil([this] { return dialogMessage().startsWith(QStringLiteral("Failed to export this configuration.")); }));
    EXPECT_THAT(dialogMessage().toStdString(), testing::HasSubstr("The configuration is too large to save (68 MiB, at most 64 MiB)"));
    EXPECT_EQ(readFile(target), QByteArray("the earlier save"));
}

TEST_F(DesktopScreensTest, SaveWithProblemsExplainsAndOpensNoFileDialog)
{
    startLoaded();
    // A configuration without pages counts as open and enables the export button, but fails the
    // check made before a file is chosen.
    runTask(state->setConfig(std::make_shared<TouchConfig>()));
    click(windowView()->toolbarButtons()[2]);
    ASSERT_TRUE(waitUntil([this] { return !dialogMessage().isEmpty(); }));
    EXPECT_EQ(dialogMessage(),
        QStringLiteral("Cannot export this project because no layout at all. Please check your configuration carefully and try again."));
    EXPECT_TRUE(dialogs->saveRequests().empty());
    EXPECT_FALSE(home->commands().busy());
}

TEST_F(DesktopScreensTest, ManagementMenuEntriesOpenTheirDialogsThroughTheNamedOperations)
{
    // The launchers keep a reference to this list, so it must outlive them. They are replaced by
    // empty ones near the end, before the list goes out of scope.
    QStringList opened;
    home->commands().setLaunchers({.deviceManagement = [&opened] { opened << QStringLiteral("device"); },
        .triggerManagement = [&opened] { opened << QStringLiteral("trigger"); },
        .transferManagement = [&opened] { opened << QStringLiteral("transfer"); }});
    startLoaded();
    // The management button is disabled without a configuration; an empty one is enough to enable
    // it.
    runTask(state->setConfig(std::make_shared<TouchConfig>()));
    // Each entry is run twice, once by a click in the menu and once through its named operation,
    // and both must call the same launcher. The list is cleared per case, so it holds one name
    // after the click and two after the operation.
    const struct {
        const char* entry;
        void (HomeCommands::*operation)();
        QString dialog;
    } cases[] = {
        {"tool-menu-0", &HomeCommands::onDeviceManage, QStringLiteral("device")},
        {"tool-menu-1", &HomeCommands::onTriggerManage, QStringLiteral("trigger")},
        {"tool-menu-2", &HomeCommands::onTransferManage, QStringLiteral("transfer")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        opened.clear();
        click(windowView()->toolbarButtons()[5]);
        ASSERT_TRUE(home->commands().toolMenuVisible());
        EXPECT_TRUE(windowView()->menuShield()->isVisible());
        EXPECT_EQ(windowView()->toolMenu()->y(), WindowView::menuShownTop);
        click(find(QString::fromLatin1(c.entry)));
        EXPECT_EQ(opened, QStringList{c.dialog});
        EXPECT_FALSE(home->commands().toolMenuVisible());

        // The click has just closed the menu. It is opened again so that the operation has
        // something to hide.
        home->commands().showSetting();
        (home->commands().*c.operation)();
        EXPECT_EQ(opened, (QStringList{c.dialog, c.dialog}));
        EXPECT_FALSE(home->commands().toolMenuVisible()) << "the named operation hides the menu too";
    }
    home->commands().showSetting();
    home->commands().onClickToolButton(QStringLiteral("Nothing"));
    EXPECT_TRUE(home->commands().toolMenuVisible()) << "an unknown name leaves the menu open";

    // Without a launcher nothing opens and nothing fails.
    home->commands().setLaunchers({});
    home->commands().onDeviceManage();
    EXPECT_TRUE(logged(QStringLiteral("`Device Management` is not available in this build yet.")));
    EXPECT_FALSE(home->commands().toolMenuVisible());
}

// The three clients are shared by the whole process. They are dropped before the transfer dialog
// opens, so that its instances are made after the environment has been set, and again afterwards,
// so that none stays behind for a later test.
void resetTransferClients()
{
    UdpSearchClient::resetInstance();
    UdpSearchServer::resetInstance();
    TcpUpLoadClient::resetInstance();
}

TEST_F(DesktopScreensTest, TheManagementMenuOpensTheRealTransferDialog)
{
    // The dialog searches at once: on this machine only ever over the loopback.
    qputenv("VELMORA_BROADCAST", "127.0.0.1");
    // Free ports are used, so the test does not collide with a running program or another test on
    // the same machine.
    qputenv("VELMORA_PANEL_UDP_PORT", QByteArray::number(freeUdpPort()));
    qputenv("VELMORA_DESIGNER_UDP_PORT", QByteArray::number(freeUdpPort()));
    resetTransferClients();
    // Connects the commands to the real dialogs, where the test above put recording functions in
    // their place.
    connectHome(*home);
    startLoaded();
    runTask(state->setConfig(std::make_shared<TouchConfig>()));
    click(windowView()->toolbarButtons()[5]);
    click(find(QStringLiteral("tool-menu-2")));
    // The dialog is built through the event loop, so the title can still be null on the first
    // tries and has to be checked before its text is read.
    ASSERT_TRUE(waitUntil([this] {
        auto* title = inDialog<QLabel>(QStringLiteral("dialog-title"));
        return title && title->text() == QStringLiteral("Transfer Management");
    }));
    click(inDialog(QStringLiteral("dialog-close")));
    // The dialog has to be gone before the clients are reset, because it searches through them
    // while it is open.
    EXPECT_TRUE(waitUntil([this] { return host()->entries().isEmpty(); }));
    resetTransferClients();
}

TEST_F(DesktopScreensTest, TheTriggerMenuEntryAndTheSettingsButtonOpenTheirDialogs)
{
    connectHome(*home);
    startLoaded();
    runTask(state->setConfig(std::make_shared<TouchConfig>()));
    // Returns the outcome and asserts nothing itself, so an ASSERT at the call ends the test and
    // not just the lambda.
    const auto titleShown = [this](const QString& text) {
        return waitUntil([this, text] {
            auto* title = inDialog<QLabel>(QStringLiteral("dialog-title"));
            return title && title->text() == text;
        });
    };

    click(windowView()->toolbarButtons()[5]);
    click(find(QStringLiteral("tool-menu-1")));
    ASSERT_TRUE(titleShown(QStringLiteral("Trigger Management")));
    click(inDialog(QStringLiteral("dialog-close")));
    // The first dialog must have closed before the settings button behind it is pressed.
    ASSERT_TRUE(waitUntil([this] { return host()->entries().isEmpty(); }));

    click(windowView()->settingsButton());
    EXPECT_TRUE(titleShown(QStringLiteral("Settings")));
}

TEST_F(DesktopScreensTest, TheDebugToolOpensOverTheScreensAndItsResetReturnsToTheWelcomeView)
{
    startLoaded();
    auto config = std::make_shared<TouchConfig>();
    config->pages << std::make_shared<TouchPage>(TouchPageOptions{.friendlyName = QStringLiteral("Room")});
    runTask(state->setConfig(config));
    home->onEditableChanged();
    // The welcome view has to be hidden at this point, otherwise finding it visible at the end
    // would prove nothing about the reset.
    ASSERT_FALSE(find(QStringLiteral("welcome-view"))->isVisible());

    // The loop runs once more than the threshold, because it counts from 0 up to and including it:
    // a threshold of 4 would mean five clicks.
    for (int tap = 0; tap <= AppLogic::debugTapThreshold; ++tap)
        click(find(QStringLiteral("sidebar-support")));
    ASSERT_TRUE(state->debugToolOpened());
    ASSERT_TRUE(waitUntil([this] { return main.window->findChild<DebugToolView*>() != nullptr; }));

    // The reset button is looked up again after the wait, since it appears only once the tool's
    // view has been built.
    ASSERT_TRUE(waitUntil([this] { return find(QStringLiteral("debug-reset-software")) != nullptr; }));
    click(find(QStringLiteral("debug-reset-software")));
    ASSERT_TRUE(waitUntil([this] { return inDialog(QStringLiteral("dialog-ok")) != nullptr; }));
    click(inDialog(QStringLiteral("dialog-ok")));
    ASSERT_TRUE(waitUntil([this] {
        QWidget* welcome = find(QStringLiteral("welcome-view"));
        return welcome && welcome->isVisible();
    }));
    // The reset clears the configuration, goes back to edit mode and closes the debug tool, so all
    // three are checked.
    EXPECT_EQ(state->config(), nullptr);
    EXPECT_TRUE(state->editable());
    EXPECT_FALSE(state->debugToolOpened());
}

TEST_F(DesktopScreensTest, TheBusyVeilCoversTheWindowWhileAFileDialogIsOpen)
{
    startLoaded();
    // An empty list is the answer of a user who cancels the dialog, so no file is loaded.
    dialogs->answerOpen({});
    // The command is started without waiting for its end. It sets the busy state before it first
    // gives way to the event loop, so the veil can be checked directly afterwards.
    detach(home->commands().onConfigurationLoad());
    EXPECT_TRUE(home->commands().busy());
    EXPECT_TRUE(windowView()->busyVeil()->isVisible());
    detach(home->commands().onConfigurationLoad()); // ignored while busy
    ASSERT_TRUE(waitUntil([this] { return !home->commands().busy(); }));
    EXPECT_FALSE(windowView()->busyVeil()->isVisible());
    // The second call must have been dropped and not postponed: had it run later, there would be
    // two requests.
    EXPECT_EQ(dialogs->openRequests().size(), 1u);
    EXPECT_EQ(state->config(), nullptr);
}

TEST_F(DesktopScreensTest, LoadingAFifoAnswersWithAMessageAtOnce)
{
    startLoaded();
    const QString fifo = tempPath(QStringLiteral("waiting.orvane"));
    // The pipe has the name of an ordinary configuration file, so only a look at its file type can
    // tell them apart.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    dialogs->answerOpen({fifo});
    detach(home->commands().onConfigurationLoad());
    // Nobody writes to it: a read that waited for a writer would never end.
    ASSERT_TRUE(waitUntil([this] { return !home->commands().busy(); }));
    // The command may have finished before its message is on screen, so the dialog gets a wait of
    // its own.
    ASSERT_TRUE(waitUntil([this] { return !dialogMessage().isEmpty(); }));
    EXPECT_EQ(dialogMessage(), QStringLiteral("Can't load configuration file. Please check the file format or version."));
    const auto failure = findLogged(QStringLiteral("Can't load configuration file."), LogLevel::error);
    ASSERT_TRUE(failure);
    // The dialog shows only the general text, while the cause goes to the log. The lines are
    // joined because the cause need not be on the first one.
    EXPECT_TRUE(failure->lines.join(QLatin1Char('\n')).contains(QStringLiteral("not a regular file")));
    EXPECT_EQ(state->config(), nullptr);
}

TEST_F(DesktopScreensTest, MaximisingByTheDragAreaSwitchesTheIcon)
{
    startLoaded();
    EXPECT_EQ(windowView()->maximizeGlyph(), QStringLiteral("windows-icon-max"));
    // The double click goes to a drag area and not to the maximise button, so this covers the path
    // where the icon has to follow a change it did not start.
    QTest::mouseDClick(windowView()->dragAreas().last(), Qt::LeftButton);
    // Maximising can take effect some time after the request, so the icon is compared only once
    // the window reports the new state.
    ASSERT_TRUE(waitUntil([this] { return main.window->isMaximized(); }));
    EXPECT_EQ(windowView()->maximizeGlyph(), QStringLiteral("windows-icon-min"));
    EXPECT_TRUE(windowView()->lastMaximizedState());
}

} // namespace
} // namespace panel::test
