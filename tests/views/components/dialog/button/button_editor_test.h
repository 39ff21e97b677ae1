/*
 * Drives the button editors as a user would: helpers find widgets of the top dialog by caption or
 * object name, send them simulated clicks and keys, and read back texts, messages and enabled
 * states. Lookups start again from the top overlay entry on each call, so they follow whichever
 * dialog is open and keep no widget pointers between steps. Input helpers drain the event queue
 * before they return, so the next read sees the outcome. A test needs an open editor before it
 * uses the form helpers.
 */
#pragma once

#include "panel_app/domain/preset_assets.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/dialog/button/button_edit_dialog.h"
#include "panel_app/views/components/dialog/button/button_editor.h"
#include "panel_app/views/components/form/device_selector.h"
#include "panel_app/views/components/form/dropdown.h"
#include "panel_app/views/components/form/labeled_dropdown.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/ui_labeled.h"

#include "support/editor_buttons.h"
#include "views/components/view_helpers.h"
#include "views/home/home_test.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace panel::test {

// The button editors opened through the real home controller over an open
// configuration, driven with simulated input.
class ButtonEditorTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        // The icon presets and the default images, as the program loads them at start.
        PresetAssets::load();
        // The designer's window: the tallest editor fits.
        window->resize(1370, 890);
        // The resize reaches the layouts through events, so these are drained before a test
        // measures or clicks anything.
        settle();
        state->setEditable(true);
    }

    // Runs three rounds because handling one event may post another or schedule a widget for
    // deletion. Deferred deletes are sent explicitly, since processEvents() alone does not deliver
    // them when no event loop is running.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The dialog on top, or null.
    QWidget* topDialog() const
    {
        const QList<OverlayHandle> entries = host->entries();
        return entries.isEmpty() ? nullptr : entries.last().widget();
    }
    qsizetype dialogCount() const { return host->entries().size(); }
    QString dialogTitle() const
    {
        auto* title = inTopEntry<QLabel>(host, QStringLiteral("dialog-title"));
        return title ? title->text() : QString();
    }
    // The editor in the dialog on top.
    panel::detail::ButtonEditor* editor() const
    {
        auto* dialogView = inTopEntry<UiButtonDialogContent>(host, QStringLiteral("button-editor"));
        return dialogView ? dialogView->editor() : nullptr;
    }
    template<typename T>
    T* editorAs() const
    {
        // Null both when no editor is open and when the open one is of another kind.
        return dynamic_cast<T*>(editor());
    }

    // The labelled row of the form with that caption.
    UiLabeled* row(const QString& caption) const
    {
        if (!editor() || !editor()->form())
            return nullptr;
        for (UiLabeled* labeled : editor()->form()->findChildren<UiLabeled*>()) {
            // The whole caption must match, colon included; with equal captions the first row
            // found wins.
            if (labeled->label() == caption)
                return labeled;
        }
        return nullptr;
    }
    QStringList captions() const
    {
        QStringList result;
        if (editor() && editor()->form()) {
            for (UiLabeled* labeled : editor()->form()->findChildren<UiLabeled*>())
                result << labeled->label();
        }
        return result;
    }
    UiInput* input(const QString& caption) const
    {
        UiLabeled* labeled = row(caption);
        return labeled ? labeled->findChild<UiInput*>() : nullptr;
    }
    // The message under the field (empty when none).
    QString message(const QString& caption) const
    {
        // A missing field and a field without a message both give an empty string, so an empty
        // result does not prove that the row exists.
        UiInput* field = input(caption);
        return field && field->message() ? *field->message() : QString();
    }
    // Replaces the field's text as typing would.
    void type(const QString& caption, const QString& text)
    {
        UiInput* field = input(caption);
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_NE(field, nullptr) << caption.toStdString();
        if (auto* line = qobject_cast<QLineEdit*>(field->field())) {
            line->setFocus();
            line->selectAll();
            // keyClicks() with an empty text sends no key and would leave the old text selected,
            // so a Backspace clears it.
            if (text.isEmpty())
                QTest::keyClick(line, Qt::Key_Backspace);
            else
                QTest::keyClicks(line, text);
        } else if (auto* multi = qobject_cast<QPlainTextEdit*>(field->field())) {
            multi->setFocus();
            multi->selectAll();
            if (text.isEmpty())
                QTest::keyClick(multi, Qt::Key_Backspace);
            else
                QTest::keyClicks(multi, text);
        }
        settle();
    }

    void click(const QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        // Rows below the fold are scrolled to first, as a user would.
        for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(parent)) {
                area->ensureWidgetVisible(const_cast<QWidget*>(widget), 0, 0);
                break;
            }
        }
        // Scrolling moves the widget, so its position in the window is worked out only after the
        // events are drained.
        settle();
        clickInWindow(centreInWindow(widget));
        settle();
    }
    // Searches inside the editor only, while clickKey() searches the whole top overlay entry.
    ButtonBase* button(const QString& key) const { return editor() ? editor()->findChild<ButtonBase*>(key) : nullptr; }
    void clickKey(const QString& key)
    {
        auto* target = inTopEntry<QWidget>(host, key);
        ASSERT_NE(target, nullptr) << key.toStdString();
        click(target);
    }

    // Chooses the device shown as `label` ("<name> (<ip>)") in the device field of that caption.
    void pickDevice(const QString& caption, const QString& label)
    {
        UiLabeled* labeled = row(caption);
        ASSERT_NE(labeled, nullptr) << caption.toStdString();
        auto* dropdown = labeled->findChild<panel::detail::Dropdown*>();
        ASSERT_NE(dropdown, nullptr);
        click(dropdown->anchor());
        ASSERT_TRUE(dropdown->isOpen());
        // An item's object name ends in its shown label, so `label` has to match the listed text
        // exactly; listed() builds it.
        QWidget* item = dropdown->controller().popup()->findChild<QWidget*>(QStringLiteral("dropdown-popup-item-") + label);
        ASSERT_NE(item, nullptr) << label.toStdString();
        click(item);
    }
    QString deviceError(const QString& caption) const
    {
        UiLabeled* labeled = row(caption);
        auto* dropdown = labeled ? labeled->findChild<panel::detail::Dropdown*>() : nullptr;
        return dropdown && dropdown->shownError() ? *dropdown->shownError() : QString();
    }

    // Also false when no editor is open.
    bool saveEnabled() const { return editor() && submitButtonOf(editor()) && submitButtonOf(editor())->isButtonEnabled(); }
    void pressSave() { click(submitButtonOf(editor())); }
    void pressCancel() { click(cancelButtonOf(editor())); }
    void pressClose() { clickKey(QStringLiteral("dialog-close")); }

    // A device of the open configuration as the device field lists it.
    static QString listed(const TouchDevice& device) { return device.name + QStringLiteral(" (") + device.ip + QLatin1Char(')'); }
};

} // namespace panel::test
