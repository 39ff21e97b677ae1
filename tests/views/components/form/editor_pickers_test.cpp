/*
 * Clicks through the icon picker, the image uploader and the template browser, and checks what
 * they tell their owner and what they show afterwards. File choices go through the dialogs last
 * given to FileDialogs::install: the base fixture puts scripted ones there, and a test that wants
 * to look at a widget in mid-choice swaps in gated ones. Results arrive later through the event
 * loop, so the tests wait for a condition before they read state. The test plays the owner: it
 * hears of a change by callback and hands new options back with setOptions. The template tests
 * also catch errors that escape the browser, to tell them from those it deals with itself.
 */
#include "views/components/form/form_test.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/icon_picker.h"
#include "panel_app/views/components/form/image_uploader.h"
#include "panel_app/views/components/form/template_browser.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/icon/ui_icon_preview.h"
#include "panel_app/views/components/others/loading_dots.h"
#include "panel_app/views/components/preview/ui_zoom_preview.h"

#include "app/app_test_helpers.h"
#include "support/files.h"
#include "support/scripted_file_dialogs.h"

#include <QBuffer>
#include <QCoroTimer>
#include <QDir>
#include <QImage>

#include <sys/stat.h>

namespace panel::test {
namespace {

using panel::detail::IconPicker;
using panel::detail::ImageUploader;
using panel::detail::TemplateBrowser;

// The default 40 by 20 is the size the uploader test later reads back from the preview; another
// size gives a picture that can be told apart from it.
QByteArray pngBytes(QSize size = {40, 20})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so the array is complete once save returns, without
    // closing the buffer first.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Dialogs that stay open until the test lets them answer, for what is
// shown while a file is being chosen.
class GatedFileDialogs : public FileDialogs {
public:
    // The request is counted before the first wait, so a test that sees `requests` reach 1 knows
    // the dialog is open and unanswered. The loop then looks at `released` every 5 ms and needs a
    // running event loop to get on.
    QCoro::Task<QStringList> openFile(FileDialogRequest) override
    {
        ++requests;
        while (!released)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return answer;
    }
    // Answers at once with nothing, since no test here saves a file.
    QCoro::Task<std::optional<QString>> saveFile(FileDialogRequest) override { co_return std::nullopt; }

    // Left empty, it stands for a dialog that was cancelled; the uploader test relies on this.
    QStringList answer;
    // Nothing sets it back, so once it is true a further request on the same object is answered
    // without a wait.
    bool released = false;
    int requests = 0;
};

// The editors' pickers, with the file dialogs scripted and the log in memory.
class EditorPickersTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        LogFactory::init(tempPath(QStringLiteral("support")));
        dialogs = ScriptedFileDialogs::install();
    }
    // Undoes SetUp in reverse. Installing null drops whichever dialogs the test put in last, gated
    // or scripted, and closing the log is a task that has to run to its end before the base
    // fixture goes.
    void TearDown() override
    {
        FileDialogs::install(nullptr);
        runTask(LogFactory::destroy());
        FormTest::TearDown();
    }

    // Must be the object that is installed at the moment. A test that has put gated dialogs in its
    // place assigns this again before it scripts another answer.
    std::shared_ptr<ScriptedFileDialogs> dialogs;
};

// One icon is picked from the popup and then deleted from the preview. Both actions come out
// through the same callback, and the options are passed back in by hand after each.
TEST_F(EditorPickersTest, IconPickerPicksAndDeletes)
{
    const QList<TouchIcon> icons{TouchIcon(SvgTouchIcon(QStringLiteral("Dot"),
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><circle cx=\"4\" cy=\"4\" r=\"3\"/></svg>")))};
    QList<std::optional<TouchIcon>> changes;
    // Kept as a local so that one field can be altered and the whole set given to the same picker
    // again.
    panel::detail::IconPickerOptions options{.icons = icons,
        .label = QStringLiteral("Icon:"),
        .onChanged = [&changes](std::optional<TouchIcon> icon) { changes << icon; }};
    auto* picker = place(new IconPicker(options));
    // Without an icon the delete button doesn't exist at all, which is more than being hidden.
    EXPECT_EQ(picker->preview()->deleteButton(), nullptr);

    click(picker->dropdown()->anchor());
    // Child 0 is the first entry, and the only one, as the list holds a single icon.
    click(byKey(picker->dropdown()->controller().popup(), QStringLiteral("dropdown-child-0")));
    ASSERT_EQ(changes.size(), 1);
    ASSERT_TRUE(changes[0]);

    // The owner builds it again with the icon it was told of.
    options.icon = changes[0];
    picker->setOptions(options);
    settle();
    ASSERT_NE(picker->preview()->deleteButton(), nullptr);
    EXPECT_EQ(picker->preview()->icon(), changes[0]);
    // The gap between the two, measured in the picker's own coordinates: left edge of the preview
    // less right edge of the dropdown. A dropdown at 60 that is 100 wide would put the preview at
    // 168.
    EXPECT_EQ(picker->preview()->mapTo(picker, QPoint()).x() - (picker->dropdown()->mapTo(picker, QPoint()).x() + picker->dropdown()->width()), 8);

    // The button exists by now, but the click needs it visible, so the pointer goes over the
    // preview first and the test waits for the button to show.
    QTest::mouseMove(window->windowHandle(), centreInWindow(picker->preview()));
    ASSERT_TRUE(waitUntil([&] { return picker->preview()->deleteButton()->isVisible(); }));
    click(picker->preview()->deleteButton());
    ASSERT_EQ(changes.size(), 2);
    // Deleting is reported as a change to no icon, not by a callback of its own.
    EXPECT_FALSE(changes[1]);
    options.icon.reset();
    picker->setOptions(options);
    settle();
    EXPECT_EQ(picker->preview()->deleteButton(), nullptr);
}

// Takes one uploader through three sets of options: a good image with zoom, a broken one, and a
// good one without zoom. The reports are cleared in between, so each comparison covers its own
// step only.
TEST_F(EditorPickersTest, UploaderReportsValidityOnlyForBytesThatDecode)
{
    QList<bool> reports;
    panel::detail::ImageUploaderOptions options{.label = QStringLiteral("Background:"),
        .zoomable = true,
        .image = pngBytes(),
        .size = QSize(160, 90),
        .onValidityChanged = [&reports](bool valid) { reports << valid; }};
    auto* uploader = place(new ImageUploader(options));
    ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty(); }));
    EXPECT_EQ(reports, QList<bool>{true});
    // The box is square, with the 90 of the requested height as its side, while the preview takes
    // the full 160 by 90.
    EXPECT_EQ(uploader->uploadBox()->size(), QSize(90, 90));
    ASSERT_NE(uploader->preview(), nullptr);
    EXPECT_EQ(uploader->preview()->size(), QSize(160, 90));
    EXPECT_TRUE(uploader->preview()->shownText().isEmpty());

    // Valid and zoomable: a tap opens it over the window, another closes it.
    ASSERT_NE(uploader->zoom(), nullptr);
    click(uploader->zoom());
    ASSERT_TRUE(waitUntil([&] { return uploader->zoom()->isOpen(); }));
    // The closing click goes to the middle of the window, not to the small image, because the
    // opened picture lies over the window.
    clickInWindow(QPoint(window->width() / 2, window->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return !uploader->zoom()->isOpen(); }));

    // Bytes that don't decode are never called valid.
    reports.clear();
    // Begins with the proper eight-byte PNG signature and goes on with rubbish. A look at the
    // header alone would accept it; only decoding finds out.
    options.image = QByteArrayLiteral("\x89PNG\r\n\x1a\n broken");
    uploader->setOptions(options);
    settle();
    ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty(); }));
    // The wait above ends at the first report. These 50 ms give a second one time to arrive, so a
    // `true` that followed the `false` would make the comparison fail.
    processEventsFor(50ms);
    EXPECT_EQ(reports, QList<bool>{false});
    EXPECT_EQ(uploader->validity(), false);
    EXPECT_EQ(uploader->preview()->shownText(), QStringLiteral("Invalid Image"));
    EXPECT_EQ(uploader->zoom(), nullptr);

    // A non-zoomable uploader only shows its image.
    reports.clear();
    // The image is good again, so the missing zoom below can only come from the flag.
    options.image = pngBytes();
    options.zoomable = false;
    uploader->setOptions(options);
    ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty(); }));
    EXPECT_EQ(reports, QList<bool>{true});
    EXPECT_EQ(uploader->zoom(), nullptr);
}

// Three choices on one uploader: cancelled, readable and missing. The owner hears of a cancelled
// dialog as nullopt, of a readable file as its bytes, and of a failed read not at all, so `picks`
// grows to 1, then 2, and stays there.
TEST_F(EditorPickersTest, UploaderPassesPickedBytesAndCancels)
{
    QList<std::optional<QByteArray>> picks;
    const QByteArray image = pngBytes();
    auto* uploader = place(new ImageUploader(
        {.label = QStringLiteral("Logo:"), .image = image, .onChanged = [&picks](const std::optional<QByteArray>& bytes) { picks << bytes; }}));

    // Installed after the uploader was built, so this also shows that the dialogs are looked up at
    // the click and not kept from construction.
    auto gated = std::make_shared<GatedFileDialogs>();
    FileDialogs::install(gated);
    click(uploader->uploadBox());
    ASSERT_TRUE(waitUntil([&] { return gated->requests == 1; }));
    EXPECT_TRUE(uploader->isUploading());
    EXPECT_TRUE(byKey(uploader, QStringLiteral("image-uploader-loading"))->isVisible());
    gated->released = true;
    ASSERT_TRUE(waitUntil([&] { return !picks.isEmpty(); }));
    EXPECT_EQ(picks, QList<std::optional<QByteArray>>{std::nullopt});
    EXPECT_FALSE(uploader->isUploading());
    // The owner keeps its image.
    EXPECT_EQ(uploader->preview()->image().size(), QSize(40, 20));

    dialogs = ScriptedFileDialogs::install();
    // An 8 by 8 picture encodes to other bytes than the 40 by 20 one on show, so a match proves
    // they were read from the file.
    const QByteArray other = pngBytes({8, 8});
    const QString path = tempPath(QStringLiteral("logo.png"));
    writeFile(path, other);
    dialogs->answerOpen({path});
    click(uploader->uploadBox());
    ASSERT_TRUE(waitUntil([&] { return picks.size() == 2; }));
    EXPECT_EQ(picks[1], other);
    // Index 0 is right because these scripted dialogs are new and have not seen the request that
    // went to the gated ones.
    EXPECT_EQ(dialogs->openRequests()[0].title, QStringLiteral("Select a background image file"));

    // A file that can't be read: the error guard hears of it, the box is idle again.
    dialogs->answerOpen({tempPath(QStringLiteral("missing.png"))});
    click(uploader->uploadBox());
    ASSERT_TRUE(waitUntil([&] { return !uploader->isUploading(); }));
    EXPECT_EQ(picks.size(), 2);
}

class TemplateBrowserTest : public EditorPickersTest {
protected:
    void SetUp() override
    {
        EditorPickersTest::SetUp();
        // The handler captures the fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        setErrorHandler([this](const QString& error, const QString&) { uncaught << error; });
    }
    void TearDown() override
    {
        setErrorHandler({});
        EditorPickersTest::TearDown();
    }

    // Packs a config's JSON the way a template file holds it. The 7 is a marker: the test that
    // loads the file looks for it to know that the content made the whole trip.
    QString writeTemplate(const QString& name) const
    {
        TouchConfig config;
        config.stateRefreshInterval = 7;
        const QString path = tempPath(name);
        panel::detail::Pack::pack(JsonText::dump(config.toJson()), path);
        return path;
    }
    // One full round from click to settled result. Script the answer first, as the click asks for
    // it. A failed ASSERT in here ends only this helper, not the test that called it.
    void browse(TemplateBrowser* browser)
    {
        click(browser->browseButton());
        ASSERT_TRUE(waitUntil([&] { return !browser->isLoading(); }));
        settle();
    }

    // A null entry records a load that failed; the owner is told of those too.
    QList<std::shared_ptr<TouchConfig>> loaded;
    // Counts the same callbacks as `loaded`, but is not reset when a test clears that list.
    int calls = 0;
    // What reached the error guard: a bad file is no crash.
    QStringList uncaught;
    TemplateBrowser* make()
    {
        return place(new TemplateBrowser({.onLoaded = [this](std::shared_ptr<TouchConfig> config) {
            ++calls;
            loaded << std::move(config);
        }}));
    }
};

// The damaged file goes through gated dialogs to show the busy state, the good one through
// scripted dialogs to show that a later success clears the error.
TEST_F(TemplateBrowserTest, DamagedThenGoodTemplate)
{
    TemplateBrowser* browser = make();
    EXPECT_EQ(browser->pathField()->options().hint, QStringLiteral("Click the right button to browser a template file."));

    const QString damaged = tempPath(QStringLiteral("broken.template"));
    writeFile(damaged, "not a pack at all");
    auto gated = std::make_shared<GatedFileDialogs>();
    gated->answer = {damaged};
    FileDialogs::install(gated);
    click(browser->browseButton());
    ASSERT_TRUE(waitUntil([&] { return gated->requests == 1; }));
    EXPECT_TRUE(browser->isLoading());
    // While the choice is open the loading dots are shown and the button is hidden.
    EXPECT_FALSE(browser->browseButton()->isVisible());
    EXPECT_TRUE(browser->loadingDots()->isVisible());
    gated->released = true;
    ASSERT_TRUE(waitUntil([&] { return !browser->isLoading(); }));
    settle();
    // The path of a refused file stays in the field, next to the message about it.
    EXPECT_EQ(browser->pathController()->text(), damaged);
    EXPECT_TRUE(browser->isInvalid());
    EXPECT_EQ(browser->pathField()->message(), QStringLiteral("Invalid template file."));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(loaded.last(), nullptr);
    EXPECT_TRUE(findLogged(QStringLiteral("Cannot load template."), LogLevel::warning));
    // The browser deals with the failure itself: a warning in the log, and nothing for the error
    // guard.
    EXPECT_EQ(uncaught, QStringList());
    EXPECT_TRUE(browser->browseButton()->isVisible());

    dialogs = ScriptedFileDialogs::install();
    const QString good = writeTemplate(QStringLiteral("maker.template"));
    dialogs->answerOpen({good});
    browse(browser);
    EXPECT_EQ(browser->pathController()->text(), good);
    EXPECT_FALSE(browser->isInvalid());
    EXPECT_NE(browser->pathField()->message(), QStringLiteral("Invalid template file."));
    ASSERT_EQ(calls, 2);
    ASSERT_NE(loaded.last(), nullptr);
    EXPECT_EQ(loaded.last()->stateRefreshInterval, 7);
    EXPECT_EQ(dialogs->openRequests()[0].title, QStringLiteral("Please select a template file"));
    EXPECT_EQ(dialogs->openRequests()[0].extensions, QStringList{QStringLiteral("template")});
}

TEST_F(TemplateBrowserTest, AFifoOrAFolderIsAnInvalidTemplateAtOnce)
{
    TemplateBrowser* browser = make();
    const QString fifo = tempPath(QStringLiteral("waiting.template"));
    // The system call wants the name in the file system's encoding. Mode 0600 lets this user read
    // and write, so the refusal can't come from missing permissions.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = tempPath(QStringLiteral("folder.template"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : {fifo, folder}) {
        SCOPED_TRACE(path.toStdString());
        // Cleared for each path, so a size of 1 below means exactly one report for this one.
        loaded.clear();
        dialogs->answerOpen({path});
        // Nobody writes to the FIFO: a read that waited for a writer would never end.
        browse(browser);
        EXPECT_TRUE(browser->isInvalid());
        EXPECT_EQ(browser->pathField()->message(), QStringLiteral("Invalid template file."));
        ASSERT_EQ(loaded.size(), 1);
        EXPECT_EQ(loaded.last(), nullptr);
    }
    const auto warning = findLogged(QStringLiteral("Cannot load template."), LogLevel::warning);
    ASSERT_TRUE(warning);
    EXPECT_EQ(uncaught, QStringList());
}

// Starts from a damaged file so that there is a path, a message and a call count for the cancelled
// dialog to leave alone.
TEST_F(TemplateBrowserTest, CancellingChangesNothing)
{
    TemplateBrowser* browser = make();
    const QString damaged = tempPath(QStringLiteral("broken.template"));
    writeFile(damaged, "garbage");
    dialogs->answerOpen({damaged});
    browse(browser);
    ASSERT_TRUE(browser->isInvalid());

    // An empty list is how the script says that the user cancelled.
    dialogs->answerOpen({});
    browse(browser);
    EXPECT_EQ(browser->pathController()->text(), damaged);
    EXPECT_TRUE(browser->isInvalid());
    EXPECT_EQ(browser->pathField()->message(), QStringLiteral("Invalid template file."));
    EXPECT_EQ(calls, 1);
}

// The owner is called twice. The config makes it throw, the browser takes that as a failed load
// and calls again with null, and this second call returns quietly because only a non-null config
// throws.
TEST_F(TemplateBrowserTest, AnOwnersErrorCountsAsAFailedRead)
{
    int attempts = 0;
    auto* browser = place(new TemplateBrowser({.onLoaded = [&attempts](std::shared_ptr<TouchConfig> config) {
        ++attempts;
        if (config)
            throw std::runtime_error("the owner could not take it");
    }}));
    dialogs->answerOpen({writeTemplate(QStringLiteral("ok.template"))});
    browse(browser);
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(browser->isInvalid());
    const std::optional<OutputEvent> event = findLogged(QStringLiteral("Cannot load template."), LogLevel::warning);
    ASSERT_TRUE(event);
    // The exception's text may stand on any line of the logged event, so the lines are joined
    // before the search.
    EXPECT_TRUE(event->lines.join(QLatin1Char('\n')).contains(QStringLiteral("the owner could not take it")));
    EXPECT_EQ(uncaught, QStringList());
}

} // namespace
} // namespace panel::test
