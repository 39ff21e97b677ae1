// After each file dialog the keyboard is back in the program's window, on a
// shown widget of the dialog that was open: typed text arrives in the field
// clicked and no key reaches a hidden button. The scripted dialogs take the
// keyboard into a window of their own while they are open, as a real one does.
#include "support/screen_walk.h"
#include "support/source_folders.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/views/home/home_commands.h"
#include "panel_app/views/home/home_page_editing.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>

namespace panel::test {
namespace {

class FileDialogKeyboardTest : public ScreenWalk {
protected:
    QWidget* topLayer() const
    {
        const QList<OverlayHandle> entries = host()->entries();
        return entries.isEmpty() ? nullptr : entries.last().widget();
    }

    // A key as the keyboard sends it: to the program's window, which hands
    // it to its focused widget.
    void press(Qt::Key code, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(main.window->windowHandle(), code, modifiers);
        settle();
    }
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(main.window->windowHandle(), c.toLatin1());
        settle();
    }

    // A click into the shown text field under `key` in the dialog on top,
    // then typing: Ctrl+A selects what it holds, the text typed replaces
    // it, Space goes into the field, and the dialog stays open.
    void typeIntoField(const QString& key, const QString& first, const QString& second)
    {
        QPointer<QWidget> layer = topLayer();
        ASSERT_NE(layer, nullptr) << key.toStdString();
        QWidget* holder = inDialog(key);
        ASSERT_NE(holder, nullptr) << key.toStdString();
        auto* line = qobject_cast<QLineEdit*>(holder);
        if (!line)
            line = holder->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr) << key.toStdString();
        ASSERT_TRUE(line->isVisible()) << key.toStdString();
        ASSERT_TRUE(waitUntil([this] { return main.window->isActiveWindow(); })) << key.toStdString() << ": the program's window is not active";
        scrollIntoView(line);
        settle();
        clickAt(line);
        ASSERT_EQ(QApplication::focusWidget(), line) << key.toStdString() << ": the click gave no focus to the field";
        press(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(line->selectedText(), line->text()) << key.toStdString() << ": the first Ctrl+A";
        type(first);
        EXPECT_EQ(line->text(), first) << key.toStdString();
        press(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(line->selectedText(), line->text()) << key.toStdString() << ": the second Ctrl+A";
        type(second);
        EXPECT_EQ(line->text(), second) << key.toStdString() << ": after Ctrl+A";
        if (!second.contains(QLatin1Char('.'))) {
            press(Qt::Key_Space);
            EXPECT_EQ(line->text(), second + QLatin1Char(' ')) << key.toStdString() << ": Space";
        }
        EXPECT_EQ(topLayer(), layer.data()) << key.toStdString() << ": the dialog closed";
        EXPECT_EQ(QApplication::focusWidget(), line) << key.toStdString();
    }

    QString writePng(const QString& name)
    {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString path = tempPath(name);
        image.save(path, "PNG");
        return path;
    }

    // Whether a caret blinks in `line`: its rendering changes within a few
    // blinks, as the caret comes and goes.
    static bool caretBlinks(QLineEdit* line)
    {
        const QImage first = line->grab().toImage();
        return waitUntil([line, &first] { return line->grab().toImage() != first; }, 3000ms);
    }

    // The page dialog of the first page.
    void openPageDialog()
    {
        home->pageEditing().onPageTabEdit(state->config()->pages.first());
        ASSERT_TRUE(dialogShows(QStringLiteral("page-friendly-name")));
    }
};

TEST_F(FileDialogKeyboardTest, AfterAnIconUpload)
{
    startLoaded();
    openConfig(demandingConfig());
    ASSERT_NO_FATAL_FAILURE(openPageDialog());
    QWidget* picker = inDialog(QStringLiteral("page-tab-icon"));
    ASSERT_NE(picker, nullptr);
    QWidget* menu = picker->findChild<QWidget*>(QStringLiteral("dropdown-anchor"));
    ASSERT_NE(menu, nullptr);
    clickAt(menu);
    ASSERT_TRUE(dialogShows(QStringLiteral("dropdown-popup-upload")));
    dialogs->answerOpen({writePng(QStringLiteral("icon.png"))});
    ASSERT_TRUE(clickKey(QStringLiteral("dropdown-popup-upload")));
    ASSERT_TRUE(waitUntil([this] { return inDialog(QStringLiteral("page-friendly-name")) != nullptr; }));
    settle();
    EXPECT_EQ(dialogs->openRequests().size(), 1u);
    typeIntoField(QStringLiteral("page-friendly-name"), QStringLiteral("AB"), QStringLiteral("Hall"));
}

TEST_F(FileDialogKeyboardTest, AfterABackgroundUpload)
{
    startLoaded();
    openConfig(demandingConfig());
    const std::shared_ptr<TouchPage> page = state->config()->pages.first();
    bool found = false;
    for (qsizetype cell = 0; cell < page->layout->elements.size() && !found; ++cell) {
        home->onLayoutElementTapEvent(LayoutElementTapType::edit, page->layout->elements.at(cell));
        if (!dialogShows(QStringLiteral("button-editor")))
            continue;
        if (inDialog(QStringLiteral("image-uploader-add"))) {
            found = true;
            break;
        }
        closeDialog();
    }
    ASSERT_TRUE(found) << "no editor with a background upload";
    dialogs->answerOpen({writePng(QStringLiteral("ground.png"))});
    scrollIntoView(inDialog(QStringLiteral("image-uploader-add")));
    settle();
    ASSERT_TRUE(clickKey(QStringLiteral("image-uploader-add")));
    ASSERT_TRUE(waitUntil([this] { return dialogs->openRequests().size() == 1u; }));
    ASSERT_TRUE(waitUntil([this] {
        QWidget* box = inDialog(QStringLiteral("image-uploader-loading"));
        return !box || !box->isVisible();
    }));
    settle();
    QLineEdit* name = nullptr;
    for (QLineEdit* line : topLayer()->findChildren<QLineEdit*>()) {
        if (line->isVisible() && !line->isReadOnly()) {
            name = line;
            break;
        }
    }
    ASSERT_NE(name, nullptr);
    name->setObjectName(QStringLiteral("first-field"));
    typeIntoField(QStringLiteral("first-field"), QStringLiteral("AB"), QStringLiteral("Hall"));
}

TEST_F(FileDialogKeyboardTest, AfterLoadingAConfiguration)
{
    startLoaded();
    const QString path = tempPath(QStringLiteral("site.orvane"));
    dialogs->answerSave(path);
    const auto written = runTask(ConfigIO::exportToFile(JsonText::dump(demandingConfig()->toJson()), {.extension = QStringLiteral("orvane")}));
    ASSERT_TRUE(written && *written);
    dialogs->answerOpen({path});
    ASSERT_TRUE(clickKey(QStringLiteral("tool-load")));
    ASSERT_TRUE(waitUntil([this] { return state->config() != nullptr && !home->commands().busy(); }));
    settle();
    ASSERT_NO_FATAL_FAILURE(openPageDialog());
    typeIntoField(QStringLiteral("page-friendly-name"), QStringLiteral("AB"), QStringLiteral("Hall"));
}

TEST_F(FileDialogKeyboardTest, AfterACancelledExport)
{
    startLoaded();
    openConfig(demandingConfig());
    dialogs->answerSave(std::nullopt);
    ASSERT_TRUE(clickKey(QStringLiteral("tool-template")));
    // The configuration has gaps: the export asks first.
    ASSERT_TRUE(dialogShows(QStringLiteral("dialog-ok")));
    ASSERT_TRUE(clickKey(QStringLiteral("dialog-ok")));
    ASSERT_TRUE(waitUntil([this] { return dialogs->saveRequests().size() == 1u && !home->commands().busy(); }));
    settle();
    ASSERT_NO_FATAL_FAILURE(openPageDialog());
    typeIntoField(QStringLiteral("page-friendly-name"), QStringLiteral("AB"), QStringLiteral("Hall"));
}

TEST_F(FileDialogKeyboardTest, AfterChoosingATemplate)
{
    startLoaded();
    ASSERT_TRUE(clickKey(QStringLiteral("tool-new")));
    ASSERT_TRUE(dialogShows(QStringLiteral("create-template")));
    ASSERT_TRUE(clickKey(QStringLiteral("create-template")));
    ASSERT_TRUE(dialogShows(QStringLiteral("template-browser-browse")));
    dialogs->answerOpen({test::examplesDir() + QStringLiteral("/demo.template")});
    ASSERT_TRUE(clickKey(QStringLiteral("template-browser-browse")));
    ASSERT_TRUE(waitUntil([this] {
        QWidget* browse = inDialog(QStringLiteral("template-browser-browse"));
        return browse && browse->isVisible();
    }));
    settle();
    QWidget* address = nullptr;
    for (QWidget* widget : topLayer()->findChildren<QWidget*>()) {
        if (widget->objectName().startsWith(QStringLiteral("template-address-")) && widget->isVisible())
            address = widget;
    }
    ASSERT_NE(address, nullptr);
    typeIntoField(address->objectName(), QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"));
}

// Enter in the dialog's name field, under the list of names completing the
// one typed, gives the keyboard back to the program's window while the list
// is still up. Once the list has gone the window is active again, and the
// field clicked has the focus and a blinking caret. The keys go to that
// field: Ctrl (as X sends it with A, "\x01") selects its text, what is typed
// replaces it, and Shift+Tab and Tab come back to it.
TEST_F(FileDialogKeyboardTest, AfterChoosingATemplateByEnterUnderItsCompletions)
{
    startLoaded();
    ASSERT_TRUE(clickKey(QStringLiteral("tool-new")));
    ASSERT_TRUE(dialogShows(QStringLiteral("create-template")));
    ASSERT_TRUE(clickKey(QStringLiteral("create-template")));
    ASSERT_TRUE(dialogShows(QStringLiteral("template-browser-browse")));
    dialogs->answerOpen({test::examplesDir() + QStringLiteral("/demo.template")}, ScriptedFileDialogs::Ending::enterUnderCompletions);
    ASSERT_TRUE(clickKey(QStringLiteral("template-browser-browse")));
    ASSERT_TRUE(waitUntil([this] {
        QWidget* browse = inDialog(QStringLiteral("template-browser-browse"));
        return browse && browse->isVisible() && !QApplication::activePopupWidget();
    }));
    settle();
    QLineEdit* line = nullptr;
    for (QWidget* widget : topLayer()->findChildren<QWidget*>()) {
        if (widget->objectName().startsWith(QStringLiteral("template-address-")) && widget->isVisible())
            line = widget->findChild<QLineEdit*>();
    }
    ASSERT_NE(line, nullptr);
    QPointer<QWidget> layer = topLayer();
    EXPECT_TRUE(waitUntil([this] { return QApplication::activeWindow() == main.window.get(); })) << "the program's window is not active again";
    clickAt(line);
    ASSERT_EQ(main.window->focusWidget(), line) << "the click gave no focus to the field";
    EXPECT_EQ(QApplication::focusWidget(), line) << "the field has no keyboard focus";
    EXPECT_TRUE(caretBlinks(line)) << "no caret blinks in the field";
    type(QStringLiteral("10.0.0.1"));
    ASSERT_EQ(line->text().toStdString(), "10.0.0.1");

    QTest::sendKeyEvent(QTest::Click, main.window->windowHandle(), Qt::Key_A, QString(QChar(0x01)), Qt::ControlModifier);
    settle();
    EXPECT_EQ(main.window->focusWidget(), line) << "Ctrl+A moved the focus";
    EXPECT_EQ(line->selectedText().toStdString(), "10.0.0.1");
    type(QStringLiteral("192.168.1.5"));
    EXPECT_EQ(line->text().toStdString(), "192.168.1.5") << "after Ctrl+A";

    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QWidget* before = main.window->focusWidget();
    EXPECT_NE(before, line) << "Shift+Tab stayed in the field";
    EXPECT_TRUE(before && layer->isAncestorOf(before)) << "Shift+Tab left the dialog";
    press(Qt::Key_Tab);
    EXPECT_EQ(main.window->focusWidget(), line) << "Tab did not come back to the field";
    EXPECT_EQ(topLayer(), layer.data()) << "the dialog closed";
}

} // namespace
} // namespace panel::test
