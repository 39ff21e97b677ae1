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
#include "panel_app/platform/ui/guide_controller.h"
#include "panel_app/platform/ui/guide_overlay.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/guide/guide.h"
#include "panel_app/views/home/home_page_editing.h"
#include "panel_app/views/home/loading_placeholder.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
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

    // Where `widget` reads in `layer`: the place of the outermost scroll area
    // around it (or its own) in the layer, then within that area's content
    // the place of the next area around it (or its own), and so on inwards.
    static QList<std::pair<const QWidget*, QRect>> readingPlaces(QWidget* widget, const QWidget* layer)
    {
        QList<const QWidget*> blocks{widget};
        QList<const QWidget*> contents{};
        for (QWidget* up = widget->parentWidget(); up && up != layer; up = up->parentWidget()) {
            const auto* area = qobject_cast<const QAbstractScrollArea*>(up);
            if (!area || !area->viewport()->isAncestorOf(widget))
                continue;
            const auto* scroll = qobject_cast<const QScrollArea*>(area);
            contents.prepend(scroll && scroll->widget() && scroll->widget()->isAncestorOf(widget) ? scroll->widget() : area->viewport());
            blocks.prepend(area);
        }
        contents.prepend(layer);
        QList<std::pair<const QWidget*, QRect>> places;
        for (qsizetype level = 0; level < blocks.size(); ++level)
            places.append({contents.at(level), QRect(blocks.at(level)->mapTo(contents.at(level), QPoint()), blocks.at(level)->size())});
        return places;
    }

    // Whether `next` reads before `previous`: on its line (their heights
    // overlap) and wholly left of it, or above it by more than half its
    // height (the controls of one row may stand a little higher or lower,
    // as their labels lie over or beside them).
    static bool readsBefore(const QList<std::pair<const QWidget*, QRect>>& next, const QList<std::pair<const QWidget*, QRect>>& previous)
    {
        for (qsizetype level = 0; level < std::min(next.size(), previous.size()); ++level) {
            if (next.at(level).first != previous.at(level).first)
                return false;
            const QRect b = next.at(level).second;
            const QRect a = previous.at(level).second;
            if (a == b)
                continue;
            const bool onTheLine = b.top() <= a.bottom() && b.bottom() >= a.top();
            return onTheLine ? b.right() < a.left() : b.bottom() + a.height() / 2 < a.top();
        }
        return false;
    }

    // Tab walks every control of the dialog on top: each one Tab reaches
    // shows where it is (a button draws its focus ring), lies in the view
    // of every scrolling area around it, and comes after the one before it
    // in reading order (top to bottom, each line from the left) until Tab
    // goes round to the first again.
    void tabThroughEveryControl(const QString& dialog)
    {
        QPointer<QWidget> layer = topLayer();
        ASSERT_NE(layer, nullptr) << dialog.toStdString();
        QList<QWidget*> seen;
        QList<std::pair<const QWidget*, QRect>> previous;
        QString previousName;
        if (QWidget* first = QApplication::focusWidget(); first && layer->isAncestorOf(first)) {
            seen << first;
            previous = readingPlaces(first, layer);
            previousName = focusName();
        }
        // Tab goes back against the reading order once: from the last stop round to the first.
        QStringList backwards;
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
            // Reading order: not wholly above the stop before, nor left of it on its line.
            const QList<std::pair<const QWidget*, QRect>> place = readingPlaces(focused, layer);
            if (!previous.isEmpty() && readsBefore(place, previous))
                backwards << QStringLiteral("%1 (%2,%3) → %4 (%5,%6)")
                                 .arg(previousName)
                                 .arg(previous.last().second.x())
                                 .arg(previous.last().second.y())
                                 .arg(focusName())
                                 .arg(place.last().second.x())
                                 .arg(place.last().second.y());
            previous = place;
            previousName = focusName();
            auto* button = qobject_cast<ButtonBase*>(focused);
            if (!button)
                continue;
            // The ring: light pixels along the button's left edge, half-way down.
            const QImage shot = button->grab().toImage();
            const QColor edge = shot.pixelColor(1, shot.height() / 2);
            EXPECT_GT(edge.lightness(), 200) << where << ": the focused button shows no ring (" << edge.name().toStdString() << ")";
        }
        EXPECT_FALSE(seen.isEmpty()) << dialog.toStdString() << ": Tab reaches nothing";
        EXPECT_LE(backwards.size(), 1) << dialog.toStdString()
                                       << ": Tab goes against the reading order: " << backwards.join(QStringLiteral(", ")).toStdString();
    }

    // The controls of the dialog on top that open a popup (dropdowns, the
    // icon picker, the menus of preset commands).
    QList<QPointer<QWidget>> dropdownFields() const
    {
        QList<QPointer<QWidget>> fields;
        for (auto* dropdown : topLayer()->findChildren<panel::detail::Dropdown*>()) {
            auto* button = qobject_cast<ButtonBase*>(dropdown->anchor());
            if (!button)
                button = qobject_cast<ButtonBase*>(dropdown->child());
            if (button && button->isVisible() && button->isButtonEnabled())
                fields << button;
        }
        return fields;
    }

    // Tab until `target` has the focus; false when Tab never reaches it.
    bool tabTo(const QWidget* target)
    {
        for (int step = 0; step < 100; ++step) {
            if (QApplication::focusWidget() == target)
                return true;
            press(Qt::Key_Tab);
            settle();
        }
        return QApplication::focusWidget() == target;
    }

    // On every dropdown of the dialog on top: Tab to it, Space opens its
    // popup, Escape closes it and the focus is back on the field, so a
    // second Space opens the popup again instead of pressing whatever the
    // focus fell to; then a click on the popup's first row picks it and the
    // focus is on the field again (on the one that took its place in the tab
    // order when the pick rebuilt the form).
    void everyDropdownKeepsTheFocus(const QString& dialog)
    {
        QPointer<QWidget> layer = topLayer();
        ASSERT_NE(layer, nullptr);
        const qsizetype count = dropdownFields().size();
        ASSERT_GT(count, 0) << dialog.toStdString() << ": no dropdown";
        for (qsizetype index = 0; index < count; ++index) {
            const QList<QPointer<QWidget>> fields = dropdownFields();
            if (index >= fields.size())
                break;
            QPointer<QWidget> field = fields.at(index);
            const QPoint place = field->mapTo(main.window.get(), QPoint());
            const std::string where = dialog.toStdString() + " / dropdown at " + std::to_string(place.x()) + "," + std::to_string(place.y());
            scrollIntoView(field);
            ASSERT_TRUE(tabTo(field)) << where << ": Tab never reaches it";
            for (int round = 0; round < 2; ++round) {
                press(Qt::Key_Space, {}, QStringLiteral(" "));
                settle();
                ASSERT_NE(topLayer(), layer.data())
                    << where << ": Space (round " << round << ") opened no popup; the focus is on " << focusName().toStdString();
                ASSERT_TRUE(layer) << where << ": Space closed the dialog";
                press(Qt::Key_Escape);
                settle();
                ASSERT_EQ(topLayer(), layer.data()) << where << ": Escape left the popup open or closed the dialog";
                ASSERT_EQ(QApplication::focusWidget(), field.data())
                    << where << ": after the popup closed the focus is on " << focusName().toStdString();
            }
            const qsizetype stop = OverlayHost::tabStops(layer).indexOf(field.data());
            press(Qt::Key_Space, {}, QStringLiteral(" "));
            settle();
            QWidget* popup = topLayer();
            ASSERT_NE(popup, layer.data()) << where;
            QWidget* row = nullptr;
            for (auto* button : popup->findChildren<ButtonBase*>()) {
                if (button->isVisible() && button->isButtonEnabled()) {
                    row = button;
                    break;
                }
            }
            ASSERT_NE(row, nullptr) << where << ": the popup has no row";
            clickAt(row);
            settle();
            if (topLayer() != layer.data()) {
                // A row that picks nothing by itself (a tab of the icon picker).
                press(Qt::Key_Escape);
                settle();
            }
            ASSERT_EQ(topLayer(), layer.data()) << where << ": the pick closed the dialog";
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr) << where << ": after a pick no widget has the focus";
            EXPECT_TRUE(qobject_cast<ButtonBase*>(focused) && OverlayHost::tabStops(layer).indexOf(focused) == stop)
                << where << ": after a pick the focus is on " << focusName().toStdString();
        }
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

TEST_F(DialogKeyboardTest, TabShowsEveryControlInReadingOrder)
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
        {QStringLiteral("create from the template"),
            [this] {
                clickAt(windowView()->toolbarButtons()[0]);
                ASSERT_TRUE(dialogShows(QStringLiteral("create-template")));
                ASSERT_TRUE(clickKey(QStringLiteral("create-template")));
                ASSERT_TRUE(dialogShows(QStringLiteral("create-template-page")));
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
        {QStringLiteral("keep-alive"),
            [this] {
                openManagement(0);
                ASSERT_TRUE(dialogShows(QStringLiteral("device-add")));
                auto* row = inDialog(QStringLiteral("device-row-") + state->config()->devices.begin()->first);
                ASSERT_NE(row, nullptr);
                clickAt(row->findChild<QWidget*>(QStringLiteral("device-keep-alive")));
                settle();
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

// A filled create dialog survives every dropdown opened by Space and closed
// by Escape or by a pick: the focus goes back to the dropdown, never to the
// close button, where the next Space would throw the dialog away. The dialog
// opened with the focus on its first field.
TEST_F(DialogKeyboardTest, AFilledCreateDialogKeepsTheFocusOnItsDropdowns)
{
    startLoaded();
    clickAt(windowView()->toolbarButtons()[0]);
    ASSERT_TRUE(dialogShows(QStringLiteral("create-third-party")));
    ASSERT_TRUE(clickKey(QStringLiteral("create-third-party")));
    ASSERT_TRUE(dialogShows(QStringLiteral("create-device-address")));
    QPointer<QWidget> layer = topLayer();
    const auto fieldOf = [this](const char* key) { return inDialog(QString::fromLatin1(key))->findChild<QLineEdit*>(); };
    EXPECT_EQ(QApplication::focusWidget(), fieldOf("create-device-name")) << "the dialog opens with the focus on " << focusName().toStdString();
    const QList<std::pair<const char*, QString>> typed{{"create-device-name", QStringLiteral("Projector")},
        {"create-device-address", QStringLiteral("10.0.0.5")}, {"create-device-port", QStringLiteral("23")}};
    for (const auto& [key, text] : typed) {
        QLineEdit* field = fieldOf(key);
        ASSERT_NE(field, nullptr) << key;
        clickAt(field);
        QTest::keyClicks(field, text);
    }
    everyDropdownKeepsTheFocus(QStringLiteral("create third party"));
    ASSERT_EQ(topLayer(), layer.data());
    for (const auto& [key, text] : typed)
        EXPECT_EQ(fieldOf(key)->text(), text) << key;
}

// The button editors open on their first field, and their icon pickers and
// dropdowns hand the focus back as the create dialog's do.
TEST_F(DialogKeyboardTest, ButtonEditorsOpenOnTheirFirstFieldAndKeepTheFocusOnTheirPickers)
{
    startLoaded();
    openConfig(demandingConfig());
    const std::shared_ptr<TouchPage> page = state->config()->pages.first();
    home->onLayoutElementTapEvent(LayoutElementTapType::edit, page->layout->elements.at(0));
    ASSERT_TRUE(dialogShows(QStringLiteral("button-editor")));
    QWidget* focused = QApplication::focusWidget();
    EXPECT_NE(qobject_cast<QLineEdit*>(focused), nullptr) << "the editor opens with the focus on " << focusName().toStdString();
    everyDropdownKeepsTheFocus(QStringLiteral("set-only editor"));
}

// Enter presses the focused button, which shows its ring, as Space does: the
// alert's only button closes it.
TEST_F(DialogKeyboardTest, EnterPressesTheFocusedButton)
{
    startLoaded();
    UiDialog::alert(QStringLiteral("Saved."));
    ASSERT_TRUE(dialogShows(QStringLiteral("dialog-close")));
    QPointer<QWidget> layer = topLayer();
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), inDialog(QStringLiteral("dialog-close"))) << "Tab reaches " << focusName().toStdString();
    press(Qt::Key_Return, {}, QStringLiteral("\r"));
    settle();
    EXPECT_TRUE(waitUntil([&layer] { return !layer || !layer->isVisible(); })) << "Enter on the focused Close left the alert open";
}

// The edit help, once closed, lets the next click through: a click on the
// dialog it highlights closes the one-step help, and a click on Cancel right
// after it, while the help fades out, closes the editor.
TEST_F(DialogKeyboardTest, TheFirstClickAfterTheEditHelpReachesItsTarget)
{
    Timings timings = Timings::current();
    timings.animationScale = 1;
    Timings::set(timings);
    startLoaded();
    openConfig(demandingConfig());
    const std::shared_ptr<TouchPage> page = state->config()->pages.first();
    home->onLayoutElementTapEvent(LayoutElementTapType::edit, page->layout->elements.at(0));
    ASSERT_TRUE(dialogShows(QStringLiteral("editor-cancel")));
    QPointer<QWidget> layer = topLayer();
    GuideController& help = Guide::editCtrl();
    ASSERT_TRUE(clickKey(QStringLiteral("dialog-help")));
    ASSERT_TRUE(waitUntil([&help] { return help.isRunning() && !help.isMoving() && help.overlay(); }));
    processEventsFor(Timings::current().guideAnimation * 2);
    // A fade-out long enough that the click on Cancel comes while it runs.
    timings.guideAnimation = std::chrono::seconds(5);
    Timings::set(timings);
    QWidget* cancel = inDialog(QStringLiteral("editor-cancel"));
    ASSERT_NE(cancel, nullptr);
    const QPoint onCancel = cancel->mapTo(main.window.get(), cancel->rect().center());
    QTest::mouseClick(main.window->windowHandle(), Qt::LeftButton, {}, onCancel);
    ASSERT_TRUE(waitUntil([&help] { return !help.isRunning() || help.isMoving(); })) << "the click on the dialog left the help open";
    ASSERT_TRUE(layer) << "the click that closed the help closed the editor";
    QTest::mouseClick(main.window->windowHandle(), Qt::LeftButton, {}, onCancel);
    EXPECT_TRUE(waitUntil([&layer] { return !layer; })) << "the click on Cancel after the help did nothing";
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
