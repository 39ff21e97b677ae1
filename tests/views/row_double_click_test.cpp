// A double click on a row's add button, as a person makes it: the second
// click lands where the first one did, after the form has been rebuilt with
// the new row, and may find a delete button standing there now.
#include "support/screen_walk.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/views/home/home_button_editing.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QStyleHints>

namespace panel::test {
namespace {

class RowDoubleClickTest : public ScreenWalk {
protected:
    // Two clicks at one point of the window, the second beginning well within
    // the double-click interval of the first (as the pointer's own clock
    // counts); the views handle the first click before the second comes.
    void doubleClickAt(QPoint point)
    {
        QWindow* window = main.window->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, point);
        settle();
        // The test clock spaces clicks by more than the interval; the second
        // click of a double click follows the first within it.
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - QGuiApplication::styleHints()->mouseDoubleClickInterval() / 4;
        QTest::mouseClick(window, Qt::LeftButton, {}, point);
        settle();
    }

    // The text of the command field under the caption `label`, or none without one.
    std::optional<QString> commandOfRow(const QString& label) const
    {
        const QList<OverlayHandle> entries = host()->entries();
        if (entries.isEmpty())
            return std::nullopt;
        for (QLabel* caption : entries.last().widget()->findChildren<QLabel*>()) {
            if (caption->text() != label || !caption->isVisible())
                continue;
            for (QWidget* up = caption->parentWidget(); up; up = up->parentWidget()) {
                if (auto* field = up->findChild<QPlainTextEdit*>())
                    return field->toPlainText();
            }
        }
        return std::nullopt;
    }

    void typeInto(const QString& label, const QString& text)
    {
        const QList<OverlayHandle> entries = host()->entries();
        for (QLabel* caption : entries.last().widget()->findChildren<QLabel*>()) {
            if (caption->text() != label || !caption->isVisible())
                continue;
            for (QWidget* up = caption->parentWidget(); up; up = up->parentWidget()) {
                if (auto* field = up->findChild<QPlainTextEdit*>()) {
                    scrollIntoView(field);
                    clickAt(field);
                    QTest::keyClicks(field, text);
                    settle();
                    return;
                }
            }
        }
        ADD_FAILURE() << "no field under " << label.toStdString();
    }
};

TEST_F(RowDoubleClickTest, ADoubleClickOnAnAddNeverRemovesARow)
{
    struct Case {
        const char* name;
        TouchButtonType type;
        bool pressAndRelease;
        QString label; // the first row's command caption
    };
    const std::vector<Case> cases{
        {"set-only, normal mode", TouchButtonType::setOnly, false, QStringLiteral("Command 1:")},
        {"set-only, press & release mode", TouchButtonType::setOnly, true, QStringLiteral("Press Command 1:")},
        {"get-only", TouchButtonType::getOnly, false, QStringLiteral("Command 1:")},
    };
    startLoaded();
    openConfig(demandingConfig());
    const std::shared_ptr<TouchPage> page = state->config()->pages.first();
    for (const Case& c : cases) {
        home->buttonEditing().onTouchButtonAdd(c.type, page->layout->elements.at(8));
        ASSERT_TRUE(dialogShows(QStringLiteral("dialog-close"))) << c.name;
        if (c.pressAndRelease) {
            QWidget* radio = nullptr;
            for (QWidget* candidate : host()->entries().last().widget()->findChildren<QWidget*>()) {
                if (candidate->objectName().startsWith(QStringLiteral("radio-")) && candidate->objectName().contains(QStringLiteral("Release")))
                    radio = candidate;
            }
            ASSERT_NE(radio, nullptr) << c.name;
            clickAt(radio);
        }
        ASSERT_NO_FATAL_FAILURE(typeInto(c.label, QStringLiteral("PRESET 2"))) << c.name;
        ASSERT_EQ(commandOfRow(c.label), QStringLiteral("PRESET 2")) << c.name;
        QWidget* add = inDialog(QStringLiteral("row-add-1"));
        ASSERT_NE(add, nullptr) << c.name;
        ASSERT_EQ(inDialog(QStringLiteral("row-delete-1")), nullptr) << c.name << ": one row has no delete";
        scrollIntoView(add);
        settle();
        doubleClickAt(add->mapTo(main.window.get(), add->rect().center()));

        QWidget* second = inDialog(QStringLiteral("row-delete-2"));
        EXPECT_TRUE(second && second->isVisible()) << c.name << ": the second row is not there";
        EXPECT_EQ(commandOfRow(c.label), QStringLiteral("PRESET 2")) << c.name << ": the first row lost its command";
        // A click on a delete that has stood there for longer deletes.
        QWidget* remove = inDialog(QStringLiteral("row-delete-2"));
        ASSERT_NE(remove, nullptr) << c.name;
        scrollIntoView(remove);
        settle();
        clickAt(remove);
        EXPECT_EQ(inDialog(QStringLiteral("row-delete-1")), nullptr) << c.name << ": a later click deletes";
        EXPECT_EQ(commandOfRow(c.label), QStringLiteral("PRESET 2")) << c.name;
        closeDialog();
    }
}

} // namespace
} // namespace panel::test
