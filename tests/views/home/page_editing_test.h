#pragma once

#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/preset_assets.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/dialog/matrix/matrix_dialog.h"
#include "panel_app/views/components/dialog/matrix/matrix_steps.h"
#include "panel_app/views/components/dialog/matrix/paged_view.h"
#include "panel_app/views/components/dialog/matrix/special_matrix_dialog.h"
#include "panel_app/views/components/dialog/page/ui_page_dialog_content.h"
#include "panel_app/views/components/form/device_selector.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/labeled_dropdown.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/home/matrix_button_placement.h"

#include "views/home/home_test.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace panel::test {

// The home controller with the dialogs of pages and matrix buttons: a window
// large enough for the wizards, the preset icons loaded, and helpers that
// find the dialog on top and act on it as the user would.
class PageEditingTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        PresetAssets::load();
        window->resize(1500, 950);
        settle();
    }

    // Lets the views' posted work run (first checks, deferred deletes, timers of 0).
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QApplication::processEvents();
    }

    QWidget* topDialog() const
    {
        const QList<OverlayHandle> entries = host->entries();
        return entries.isEmpty() ? nullptr : entries.last().widget();
    }
    QString topTitle() const
    {
        auto* title = topDialog() ? topDialog()->findChild<QLabel*>(QStringLiteral("dialog-title")) : nullptr;
        return title ? title->text() : QString();
    }
    template<typename T>
    T* top() const
    {
        return topDialog() ? topDialog()->findChild<T*>() : nullptr;
    }
    qsizetype dialogCount() const { return host->entries().size(); }

    // Types into the field of an input, key by key.
    static void type(UiInput* input, const QString& text)
    {
        auto* line = qobject_cast<QLineEdit*>(input->field());
        if (line) {
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Backspace);
            QTest::keyClicks(line, text);
        } else {
            auto* edit = qobject_cast<QPlainTextEdit*>(input->field());
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, text);
        }
        settle();
    }
    // The input of the row's field of that key ("row-name", "row-value", …).
    static UiInput* rowInput(QWidget* row, const QString& key)
    {
        QWidget* field = row ? row->findChild<QWidget*>(key) : nullptr;
        return field ? field->findChild<UiInput*>() : nullptr;
    }
    static ButtonBase* rowButton(QWidget* row, const QString& key) { return row ? row->findChild<ButtonBase*>(key) : nullptr; }

    void clickWidget(QWidget* widget)
    {
        clickInWindow(centreInWindow(widget));
        settle();
    }
    static void press(ButtonBase* button)
    {
        ASSERT_NE(button, nullptr);
        button->click();
        settle();
    }

    // Opens the device selector's list and picks the row of that label.
    void pickDevice(panel::detail::DeviceSelector* selector, const QString& label)
    {
        ASSERT_NE(selector, nullptr);
        panel::detail::Dropdown* dropdown = selector->body()->dropdown();
        clickWidget(dropdown->anchor());
        ASSERT_NE(dropdown->controller().popup(), nullptr);
        auto* item = dropdown->controller().popup()->findChild<QWidget*>(QStringLiteral("dropdown-popup-item-") + label);
        ASSERT_NE(item, nullptr);
        clickWidget(item);
    }

    // Fills the sink row's required fields.
    void fillSink(QWidget* row, const QString& suffix)
    {
        type(rowInput(row, QStringLiteral("row-set")), QStringLiteral("SET ") + suffix);
        type(rowInput(row, QStringLiteral("row-get")), QStringLiteral("GET ") + suffix);
        type(rowInput(row, QStringLiteral("row-result")), QStringLiteral("OK ") + suffix);
    }

    // A page of `cells` cells in a row whose buttons at `filled` (indices) are set.
    static std::shared_ptr<TouchPage> gridPage(int cells, QList<int> filled = {})
    {
        QList<std::shared_ptr<TouchLayoutElement>> elements;
        for (int i = 0; i < cells; ++i) {
            std::shared_ptr<ITouchButton> button;
            if (filled.contains(i))
                button = std::make_shared<SetOnlyTouchButton>(SetOnlyTouchButton::Options{.name = QStringLiteral("set-") + QString::number(i)});
            elements << std::make_shared<TouchLayoutElement>(
                TouchLayoutElement::Options{.position = TouchRect{i * 100.0, 0, i * 100.0 + 90, 90}, .button = std::move(button)});
        }
        return page(std::move(elements));
    }

    static qsizetype countFreeCells(const std::shared_ptr<TouchPage>& page) { return countFreeElements(*page->layout); }

    TouchDevice matrixDevice(CommandFormat format = CommandFormat::ascii)
    {
        TouchDevice d = device(QStringLiteral("matrix-1"), Protocol::tcp, 23);
        d.name = QStringLiteral("Switcher");
        d.commandFormat = format;
        return d;
    }
    static QString deviceLabel(const TouchDevice& d) { return d.name + QStringLiteral(" (") + d.ip + QLatin1Char(')'); }
};

} // namespace panel::test
