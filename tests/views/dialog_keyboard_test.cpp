// Typing into every text field of every dialog through real key events on the
// focused widget: capitals, Shift alone, Ctrl+A, Ctrl+C and Ctrl+V,
// Backspace, Enter, Tab and Shift+Tab, each followed by a space, and Escape;
// after each key what the field shows, where the focus is and whether the
// dialog is still open.
#include "support/screen_walk.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/home/home_page_editing.h"
#include "panel_app/views/home/loading_placeholder.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

namespace panel::test {
namespace {

QString textOf(const QWidget* field)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    return qobject_cast<const QPlainTextEdit*>(field)->toPlainText();
}

bool isEditable(const QWidget* field)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return !line->isReadOnly();
    const auto* multi = qobject_cast<const QPlainTextEdit*>(field);
    return multi && !multi->isReadOnly();
}

// Where the focus is, for the report.
QString focusName()
{
    const QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return QStringLiteral("nowhere");
    if (!focused->objectName().isEmpty())
        return focused->objectName();
    for (const QWidget* up = focused->parentWidget(); up; up = up->parentWidget()) {
        if (!up->objectName().isEmpty())
            return up->objectName() + QLatin1Char('>') + QString::fromLatin1(focused->metaObject()->className());
    }
    return QString::fromLatin1(focused->metaObject()->className());
}

class DialogKeyboardTest : public ScreenWalk {
protected:
    // The dialog's layer on top, or null.
    QWidget* topLayer() const
    {
        const QList<OverlayHandle> entries = host()->entries();
        return entries.isEmpty() ? nullptr : entries.last().widget();
    }

    // A key as a keyboard sends it: to the widget that has the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no widget has the focus";
        QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
        QApplication::processEvents();
    }
    static void typeCapital(QChar letter) { press(static_cast<Qt::Key>(letter.unicode()), Qt::ShiftModifier, QString(letter)); }

    // The text `field` shows after `typed` was typed at its end, as its filter
    // and its length limit let it through.
    static QString afterTyping(const QWidget* field, const QString& before, const QString& typed)
    {
        QString result = before;
        const UiInput* input = nullptr;
        for (const QWidget* up = field->parentWidget(); up && !input; up = up->parentWidget())
            input = qobject_cast<const UiInput*>(up);
        for (QChar c : typed) {
            if (input && input->options().allowedCharacters && !input->options().allowedCharacters(c))
                continue;
            if (input && input->options().maxLength && result.size() >= *input->options().maxLength)
                continue;
            result += c;
        }
        return result;
    }

    // Runs the keys on every editable text field of the dialog on top, then
    // Escape, and closes the dialog.
    void typeIntoEveryField(const QString& dialog)
    {
        QPointer<QWidget> layer = topLayer();
        ASSERT_NE(layer, nullptr) << dialog.toStdString();
        QList<QPointer<QWidget>> fields;
        for (QWidget* widget : layer->findChildren<QWidget*>()) {
            if ((qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) && widget->isVisible() && widget->isEnabled()
                && isEditable(widget))
                fields << widget;
        }
        ASSERT_FALSE(fields.isEmpty()) << dialog.toStdString() << ": no text field";
        for (const QPointer<QWidget>& field : fields) {
            if (!field || !field->isVisible())
                continue;
            typeInto(dialog, field);
            if (HasFatalFailure() || topLayer() != layer)
                return;
        }
        // Escape does what a tap outside the box does: an editor keeps what
        // was typed into it, stays open and keeps the focus where it was.
        QPointer<QWidget> focused = QApplication::focusWidget();
        press(Qt::Key_Escape);
        settle();
        EXPECT_EQ(topLayer(), layer.data()) << dialog.toStdString() << ": Escape closed the editor";
        EXPECT_EQ(QApplication::focusWidget(), focused.data())
            << dialog.toStdString() << ": after Escape the focus is on " << focusName().toStdString();
        closeDialog();
    }

    void typeInto(const QString& dialog, QWidget* field)
    {
        QPointer<QWidget> layer = topLayer();
        const QString where = dialog + QStringLiteral(" / ") + (field->objectName().isEmpty() ? focusName() : field->objectName());
        scrollIntoView(field);
        settle();
        // Where a person clicks: the centre, else the first point where the
        // field shows (the audit reports a field covered at its centre).
        std::optional<QPoint> point;
        for (int step = 0; step <= 8 && !point; ++step) {
            for (const QPoint& candidate : {field->rect().center(), QPoint(field->width() * step / 8, field->height() / 2),
                     QPoint(field->width() / 2, field->height() * step / 8)}) {
                const QWidget* hit = main.window->childAt(field->mapTo(main.window.get(), candidate));
                if (hit && (hit == field || field->isAncestorOf(hit))) {
                    point = candidate;
                    break;
                }
            }
        }
        // Out of reach: the audit reports it; there is nothing to type into.
        if (!point)
            return;
        ASSERT_TRUE(main.window->isActiveWindow()) << where.toStdString() << ": the program's window lost the activation";
        QTest::mouseClick(main.window->windowHandle(), Qt::LeftButton, {}, field->mapTo(main.window.get(), *point));
        settle();
        const bool multiLine = qobject_cast<QPlainTextEdit*>(field) != nullptr;
        QString expected = textOf(field);
        // After each key: the dialog open, the focus in the field, its text as expected.
        const auto expectField = [&](const char* step) {
            ASSERT_EQ(topLayer(), layer.data()) << where.toStdString() << ": the dialog closed after " << step;
            ASSERT_EQ(QApplication::focusWidget(), field)
                << where.toStdString() << ": after " << step << " the focus is on " << focusName().toStdString();
            ASSERT_EQ(textOf(field).toStdString(), expected.toStdString()) << where.toStdString() << ": after " << step;
        };
        const auto space = [&](const char* step) {
            press(Qt::Key_Space, {}, QStringLiteral(" "));
            expected = afterTyping(field, expected, QStringLiteral(" "));
            expectField(step);
        };
        ASSERT_EQ(QApplication::focusWidget(), field) << where.toStdString() << ": a click gives the focus to " << focusName().toStdString();

        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Backspace);
        expected.clear();
        ASSERT_NO_FATAL_FAILURE(expectField("Ctrl+A and Backspace"));
        press(Qt::Key_Shift);
        ASSERT_NO_FATAL_FAILURE(expectField("Shift alone"));
        ASSERT_NO_FATAL_FAILURE(space("a space after Shift"));
        for (QChar letter : QStringLiteral("POWER"))
            typeCapital(letter);
        expected = afterTyping(field, expected, QStringLiteral("POWER"));
        ASSERT_NO_FATAL_FAILURE(expectField("capitals"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        expected = afterTyping(field, expected, QStringLiteral("12"));
        ASSERT_NO_FATAL_FAILURE(space("a space after capitals"));

        press(Qt::Key_A, Qt::ControlModifier);
        ASSERT_NO_FATAL_FAILURE(expectField("Ctrl+A"));
        press(Qt::Key_C, Qt::ControlModifier);
        ASSERT_NO_FATAL_FAILURE(expectField("Ctrl+C"));
        const auto* line = qobject_cast<QLineEdit*>(field);
        const bool obscured = line && line->echoMode() != QLineEdit::Normal;
        if (!obscured) {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), expected) << where.toStdString() << ": Ctrl+C";
        }
        press(Qt::Key_End, multiLine ? Qt::ControlModifier : Qt::NoModifier);
        press(Qt::Key_V, Qt::ControlModifier);
        expected = afterTyping(field, expected, QGuiApplication::clipboard()->text());
        ASSERT_NO_FATAL_FAILURE(expectField("Ctrl+V"));
        ASSERT_NO_FATAL_FAILURE(space("a space after Ctrl+V"));

        press(Qt::Key_Backspace);
        expected.chop(1);
        ASSERT_NO_FATAL_FAILURE(expectField("Backspace"));
        ASSERT_NO_FATAL_FAILURE(space("a space after Backspace"));

        press(Qt::Key_Return, {}, QStringLiteral("\r"));
        // A multi-line field may take the line break; the dialog stays either way.
        if (multiLine)
            expected = textOf(field);
        ASSERT_NO_FATAL_FAILURE(expectField("Enter"));
        ASSERT_NO_FATAL_FAILURE(space("a space after Enter"));

        press(Qt::Key_Tab);
        ASSERT_EQ(topLayer(), layer.data()) << where.toStdString() << ": the dialog closed after Tab";
        QWidget* next = QApplication::focusWidget();
        ASSERT_NE(next, nullptr) << where.toStdString() << ": Tab leaves no focus";
        EXPECT_TRUE(layer->isAncestorOf(next)) << where.toStdString() << ": Tab left the dialog for " << focusName().toStdString();
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_NO_FATAL_FAILURE(expectField("Tab and Shift+Tab"));
        // Coming back by Shift+Tab selects a line's whole text: a space the
        // field takes replaces it, one it refuses changes nothing.
        if (line && line->selectedText() == line->text() && afterTyping(field, QString(), QStringLiteral(" ")) == QStringLiteral(" "))
            expected.clear();
        ASSERT_NO_FATAL_FAILURE(space("a space after Shift+Tab"));
    }

    // Tab walks every control of the dialog on top: each one Tab reaches
    // shows where it is (a button draws its focus ring), lies in the view
    // of every scrolling area around it, and Enter on a button presses
    // nothing unless it is the dialog's main button.
    void tabThroughEveryControl(const QString& dialog)
    {
        QPointer<QWidget> layer = topLayer();
        ASSERT_NE(layer, nullptr) << dialog.toStdString();
        QList<QWidget*> seen;
        for (int step = 0; step < 200; ++step) {
            press(Qt::Key_Tab);
            settle();
            ASSERT_EQ(topLayer(), layer.data()) << dialog.toStdString() << ": Tab closed the dialog";
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr) << dialog.toStdString() << ": Tab leaves no focus";
            if (seen.contains(focused))
                break;
            seen << focused;
            const std::string where = dialog.toStdString() + " / " + focusName().toStdString();
            EXPECT_TRUE(layer->isAncestorOf(focused)) << where << ": Tab left the dialog";
            // In view: every scrolling area around it shows its middle row.
            for (QWidget* up = focused->parentWidget(); up && up != layer; up = up->parentWidget()) {
                auto* area = qobject_cast<QAbstractScrollArea*>(up);
                if (!area || !area->viewport()->isAncestorOf(focused))
                    continue;
                const QRect inView(focused->mapTo(area->viewport(), QPoint()), focused->size());
                const QPoint middle = inView.center();
                EXPECT_TRUE(area->viewport()->rect().contains(middle)) << where << ": focused out of view at " << middle.x() << "," << middle.y()
                                                                       << " of " << area->viewport()->width() << "x" << area->viewport()->height();
            }
            auto* button = qobject_cast<ButtonBase*>(focused);
            if (!button)
                continue;
            // The ring: light pixels along the button's left edge, half-way down.
            const QImage shot = button->grab().toImage();
            const QColor edge = shot.pixelColor(1, shot.height() / 2);
            EXPECT_GT(edge.lightness(), 200) << where << ": the focused button shows no ring (" << edge.name().toStdString() << ")";
            if (button->isMainButton())
                continue;
            QSignalSpy clicks(button, &ButtonBase::clicked);
            press(Qt::Key_Return, {}, QStringLiteral("\r"));
            settle();
            ASSERT_EQ(topLayer(), layer.data()) << where << ": Enter closed the dialog";
            EXPECT_EQ(clicks.count(), 0) << where << ": Enter pressed a button that is not the dialog's main one";
            if (QApplication::focusWidget() != focused)
                return;
        }
        EXPECT_FALSE(seen.isEmpty()) << dialog.toStdString() << ": Tab reaches nothing";
    }

    // Space as the keyboard sends it: to the focused widget, else to the window.
    void spaceOnTheMainScreen()
    {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : main.window.get(), Qt::Key_Space);
        settle();
    }

    void openManagement(int entry)
    {
        clickAt(windowView()->toolbarButtons()[5]);
        ASSERT_TRUE(clickKey(QStringLiteral("tool-menu-%1").arg(entry)));
    }
};

TEST_F(DialogKeyboardTest, TabShowsEveryControlAndEnterPressesOnlyTheMainButton)
{
    startLoaded();
    // The create dialog first, while no configuration is open (else "New"
    // asks about the open one).
    std::shared_ptr<TouchPage> page;
    const QList<std::pair<QString, std::function<void()>>> keyboardDialogs{
        {QStringLiteral("create choices"),
            [this] {
                clickAt(windowView()->toolbarButtons()[0]);
                ASSERT_TRUE(dialogShows(QStringLiteral("create-third-party")));
            }},
        {QStringLiteral("create third party"),
            [this] {
                clickAt(windowView()->toolbarButtons()[0]);
                ASSERT_TRUE(dialogShows(QStringLiteral("create-third-party")));
                ASSERT_TRUE(clickKey(QStringLiteral("create-third-party")));
                ASSERT_TRUE(dialogShows(QStringLiteral("create-device-address")));
            }},
        {QStringLiteral("page dialog"),
            [this, &page] {
                openConfig(demandingConfig());
                page = state->config()->pages.first();
                home->pageEditing().onPageTabEdit(page);
                ASSERT_TRUE(dialogShows(QStringLiteral("page-editor")));
            }},
        {QStringLiteral("set-only editor"),
            [this, &page] {
                home->onLayoutElementTapEvent(LayoutElementTapType::edit, page->layout->elements.at(0));
                ASSERT_TRUE(dialogShows(QStringLiteral("button-editor")));
            }},
        {QStringLiteral("set & get editor"),
            [this, &page] {
                home->onLayoutElementTapEvent(LayoutElementTapType::edit, page->layout->elements.at(2));
                ASSERT_TRUE(dialogShows(QStringLiteral("button-editor")));
            }},
        {QStringLiteral("device edit"),
            [this] {
                openManagement(0);
                ASSERT_TRUE(dialogShows(QStringLiteral("device-add")));
                auto* row = inDialog(QStringLiteral("device-row-") + state->config()->devices.begin()->first);
                ASSERT_NE(row, nullptr);
                clickAt(row->findChild<QWidget*>(QStringLiteral("device-edit")));
                ASSERT_TRUE(dialogShows(QStringLiteral("device-name-input")));
            }},
        {QStringLiteral("trigger edit"),
            [this] {
                openManagement(1);
                ASSERT_TRUE(dialogShows(QStringLiteral("trigger-add")));
                ASSERT_TRUE(clickKey(QStringLiteral("trigger-edit-0")));
                ASSERT_TRUE(dialogShows(QStringLiteral("trigger-edit-page")));
            }},
        {QStringLiteral("settings"),
            [this] {
                clickAt(windowView()->settingsButton());
                ASSERT_TRUE(dialogShows(QStringLiteral("dialog-close")));
            }},
    };
    for (const auto& [name, open] : keyboardDialogs) {
        open();
        ASSERT_FALSE(HasFatalFailure()) << name.toStdString();
        tabThroughEveryControl(name);
        if (HasFatalFailure())
            return;
        closeDialog();
    }
}

TEST_F(DialogKeyboardTest, CreateDialogThirdPartyPage)
{
    startLoaded();
    clickAt(windowView()->toolbarButtons()[0]);
    ASSERT_TRUE(dialogShows(QStringLiteral("create-third-party")));
    ASSERT_TRUE(clickKey(QStringLiteral("create-third-party")));
    ASSERT_TRUE(dialogShows(QStringLiteral("create-device-address")));
    typeIntoEveryField(QStringLiteral("create third party"));
}

TEST_F(DialogKeyboardTest, PageDialog)
{
    startLoaded();
    openConfig(demandingConfig());
    home->pageEditing().onPageTabEdit(state->config()->pages.first());
    ASSERT_TRUE(dialogShows(QStringLiteral("page-editor")));
    typeIntoEveryField(QStringLiteral("page dialog"));
}

TEST_F(DialogKeyboardTest, ButtonEditorsOfEveryKind)
{
    startLoaded();
    openConfig(demandingConfig());
    const std::shared_ptr<TouchPage> page = state->config()->pages.first();
    for (qsizetype cell : {0, 1, 2, 3, 4, 5}) {
        home->onLayoutElementTapEvent(LayoutElementTapType::edit, page->layout->elements.at(cell));
        ASSERT_TRUE(dialogShows(QStringLiteral("button-editor"))) << cell;
        typeIntoEveryField(QStringLiteral("button editor of cell %1").arg(cell));
        if (HasFatalFailure())
            return;
    }
}

TEST_F(DialogKeyboardTest, DeviceEditAndKeepAlivePages)
{
    startLoaded();
    openConfig(demandingConfig());
    openManagement(0);
    ASSERT_TRUE(dialogShows(QStringLiteral("device-add")));
    ASSERT_TRUE(clickKey(QStringLiteral("device-add")));
    ASSERT_TRUE(dialogShows(QStringLiteral("device-name-input")));
    typeIntoEveryField(QStringLiteral("new device"));
    if (HasFatalFailure())
        return;
    openManagement(0);
    ASSERT_TRUE(dialogShows(QStringLiteral("device-add")));
    auto* row = inDialog(QStringLiteral("device-row-") + state->config()->devices.begin()->first);
    ASSERT_NE(row, nullptr);
    clickAt(row->findChild<QWidget*>(QStringLiteral("device-keep-alive")));
    typeIntoEveryField(QStringLiteral("keep-alive"));
}

TEST_F(DialogKeyboardTest, TriggerEditPage)
{
    startLoaded();
    openConfig(demandingConfig());
    openManagement(1);
    ASSERT_TRUE(dialogShows(QStringLiteral("trigger-add")));
    ASSERT_TRUE(clickKey(QStringLiteral("trigger-edit-0")));
    ASSERT_TRUE(dialogShows(QStringLiteral("trigger-edit-page")));
    typeIntoEveryField(QStringLiteral("trigger edit"));
}

TEST_F(DialogKeyboardTest, SettingsDialog)
{
    startLoaded();
    openConfig(demandingConfig());
    clickAt(windowView()->settingsButton());
    ASSERT_TRUE(dialogShows(QStringLiteral("dialog-close")));
    typeIntoEveryField(QStringLiteral("settings"));
}

// After loading, and again after a dialog closed, keys on the main screen
// reach no hidden button: Space opens nothing.
TEST_F(DialogKeyboardTest, TheMainScreenStartsWithoutAFocusedHiddenButton)
{
    startLoaded();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_FALSE(focused && homePage()->loadingPlaceholder()->isAncestorOf(focused)) << "the hidden placeholder keeps the focus";
    spaceOnTheMainScreen();
    EXPECT_TRUE(host()->entries().isEmpty()) << "Space on the main screen opened " << focusName().toStdString();
    EXPECT_TRUE(main.window->isVisible());

    clickAt(windowView()->toolbarButtons()[0]);
    ASSERT_TRUE(dialogShows(QStringLiteral("create-choices")));
    closeDialog();
    focused = QApplication::focusWidget();
    EXPECT_FALSE(focused && homePage()->loadingPlaceholder()->isAncestorOf(focused)) << "the dialog handed the focus back to the placeholder";
    spaceOnTheMainScreen();
    EXPECT_TRUE(host()->entries().isEmpty()) << "Space after the dialog opened " << focusName().toStdString();
}

} // namespace
} // namespace panel::test
