/*
 * Builds the application state that the device pages need and gives tests the means to work them.
 * SetUp() makes the state, the pinger and an empty config; a test fills config with add() and then
 * calls open(), or places a single editor page without the dialog. Widgets are found by object
 * name through key(), and press() and type() act on them and end with settle(), so a check can
 * follow at once. The lookups give null or an empty text when nothing matches.
 */
#pragma once

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/device/touch_device.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/views/components/dialog/device_status.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/device/elided_label.h"
#include "panel_app/views/device/show_device_management_dialog.h"
#include "panel_app/views/device/two_page_view.h"
#include "panel_app/views/device/ui_device_management_dialog_content.h"

#include "support/fake_pinger.h"
#include "support/wait.h"
#include "views/components/view_helpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

namespace panel::test {

// A page "Main" holding one cell for each of the buttons.
inline std::shared_ptr<TouchPage> pageOf(QList<std::shared_ptr<ITouchButton>> buttons)
{
    QList<std::shared_ptr<TouchLayoutElement>> elements;
    // The cells share the buttons with the caller, so a test keeps its own pointer and reads a
    // conversion from it.
    for (auto& button : buttons)
        elements << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{.button = button});
    return std::make_shared<TouchPage>(TouchPage::Options{.friendlyName = "Main",
        .tab = std::make_shared<TouchTab>(),
        .layout = std::make_shared<TouchLayout>(TouchLayout::Options{.elements = elements})});
}

// The application state with an open configuration over a window, a fake
// pinger, the log in memory, and short editor delays.
class DeviceDialogTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // A changed copy of the current timings, so the delays not named here keep their values.
        Timings timings = Timings::current();
        timings.editorPageReturn = std::chrono::milliseconds(5);
        timings.editorScrollDelay = std::chrono::milliseconds(1);
        timings.templateImportSettle = std::chrono::milliseconds(20);
        timings.themeNotifyDelay = std::chrono::milliseconds(1);
        Timings::set(timings);
        LogFactory::init(tempPath());
        setErrorHandler(&AppLogic::reportError);
        state = &StateContainer::instance().put(std::make_unique<AppLogic>());
        pinger = FakePinger::install();
        config = std::make_shared<TouchConfig>();
    }

    void TearDown() override
    {
        // The reverse of SetUp(): the state goes while the log and the error handler are still
        // there for it.
        StateContainer::instance().reset();
        runTask(LogFactory::destroy());
        setErrorHandler({});
        ViewTest::TearDown();
    }

    static TouchDevice device(const QString& name, const QString& ip, int port = 23, Protocol protocol = Protocol::telnet)
    {
        return TouchDevice({.name = name, .ip = ip, .port = port, .protocol = protocol});
    }
    QString add(TouchDevice d)
    {
        // Copied before d is moved from below.
        const QString uuid = d.uuid;
        config->devices.insert(uuid, std::move(d));
        return uuid;
    }

    // Opens the configuration and the dialog; the content once the first checks have started.
    UiDeviceManagementDialogContent* open()
    {
        runTask(state->setConfig(config));
        // The template's choice goes to the application state, as the home wiring does.
        showDeviceManagementDialog(state->config(),
            [this](const std::shared_ptr<TouchConfig>& templateConfig, bool devices, bool pages, bool settings) {
                state->mergeFromTemplate(templateConfig, devices, pages, settings);
            });
        settle();
        return dialog();
    }
    UiDeviceManagementDialogContent* dialog() const
    {
        const QList<OverlayHandle> entries = host->entries();
        // From the last entry, which lies on top, downwards: the dialog is found even with another
        // overlay above it. Entries without a widget are passed over.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (!it->widget())
                continue;
            if (auto* dialogView = it->widget()->findChild<UiDeviceManagementDialogContent*>())
                return dialogView;
        }
        return nullptr;
    }

    static void settle()
    {
        QApplication::processEvents();
        // processEvents() does not carry out deleteLater() outside an event loop, so the deferred
        // deletions are sent by hand; the last round handles what they set off. Deletions asked
        // for in that last round wait for the next settle().
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    template<typename T = QWidget>
    static T* key(const QWidget* root, const QString& name)
    {
        // A null root gives null, so lookups can be chained through a missing row or dialog.
        return root ? root->findChild<T*>(name) : nullptr;
    }
    QWidget* row(const QString& uuid) const { return key(dialog(), QStringLiteral("device-row-") + uuid); }
    QString statusText(const QString& uuid) const
    {
        auto* label = key<panel::detail::ElidedLabel>(row(uuid), QStringLiteral("device-status"));
        // A missing row and an empty status read alike here.
        return label ? label->text() : QString();
    }
    QString cellText(const QString& uuid, const char* cell) const
    {
        auto* label = key<panel::detail::ElidedLabel>(row(uuid), QString::fromLatin1(cell));
        return label ? label->text() : QString();
    }
    // Presses the button of that key inside `root`.
    static bool press(const QWidget* root, const QString& name)
    {
        // click() goes straight to the button, wherever it lies and whatever covers it. False
        // means missing or disabled, so the caller has to check the result. The button may be gone
        // after settle() and is not touched again.
        auto* button = key<ButtonBase>(root, name);
        if (!button || !button->isButtonEnabled())
            return false;
        button->click();
        settle();
        return true;
    }
    bool pressInRow(const QString& uuid, const char* name) { return press(row(uuid), QString::fromLatin1(name)); }

    // Replaces a field's text as the user would: select all, then type.
    static void type(UiInput* input, const QString& text)
    {
        ASSERT_NE(input, nullptr);
        QWidget* field = input->field();
        field->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->selectAll();
        else if (auto* multi = qobject_cast<QPlainTextEdit*>(field))
            multi->selectAll();
        // keyClicks() with no text sends no key and would leave the selected text in place;
        // Backspace removes it.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
        settle();
    }

    // The editor page shown on page 1, once the slide has ended.
    template<typename T>
    T* editor() const
    {
        auto* dialogView = dialog();
        return dialogView && dialogView->pages()->currentIndex() == 1 ? qobject_cast<T*>(dialogView->pages()->editor()) : nullptr;
    }
    // Waits until the table is back and redrawn.
    bool backOnTable()
    {
        // Once the table is back, the comma expression runs events for 40 ms and then yields true;
        // on a timeout && skips it and the result is false.
        return waitUntil([&] {
            auto* dialogView = dialog();
            return dialogView && dialogView->pages()->currentIndex() == 0 && dialogView->pages()->offset() == 0;
        }) && (processEventsFor(std::chrono::milliseconds(40)), true);
    }

    // Owned by the StateContainer: valid from SetUp() until TearDown() resets the container.
    AppLogic* state = nullptr;
    std::shared_ptr<FakePinger> pinger;
    std::shared_ptr<TouchConfig> config;
};

} // namespace panel::test
