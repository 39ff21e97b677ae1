#pragma once

#include "panel_app/app/app_logic.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/device/open_devices.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"
#include "views/components/view_helpers.h"

#include <QApplication>
#include <QLabel>

#include <memory>

namespace panel::test {

// An editor dialog over an open configuration: the application state holds
// `config`, and the device selectors list its devices.
class EditorDialogTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // Room for the widest editor (1080) and its frame.
        window->resize(1370, 890);
        QApplication::processEvents();
        state = &StateContainer::instance().put(std::make_unique<AppLogic>());
        config = std::make_shared<TouchConfig>();
        ASSERT_TRUE(runTask(state->setConfig(config)));
        std::weak_ptr<TouchConfig> weak = config;
        OpenDevices::setSource([weak] {
            QList<TouchDevice> devices;
            if (const auto open = weak.lock()) {
                for (const auto& [uuid, device] : open->devices)
                    devices << device;
            }
            return devices;
        });
    }

    void TearDown() override
    {
        OpenDevices::setSource({});
        ViewTest::TearDown();
    }

    // Lets the posted work of the views (checks after a frame, deferred deletes, zero timers) run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    template<typename T = QWidget>
    T* top(const QString& key) const
    {
        return inTopEntry<T>(host, key);
    }

    QString topText(const QString& key) const
    {
        auto* label = top<QLabel>(key);
        return label ? label->text() : QStringLiteral("<none: %1>").arg(key);
    }

    void press(const QString& key)
    {
        auto* button = top<ButtonBase>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        ASSERT_TRUE(button->isButtonEnabled()) << key.toStdString();
        clickInWindow(centreInWindow(button));
        settle();
    }

    bool enabled(const QString& key) const
    {
        auto* button = top<ButtonBase>(key);
        return button && button->isButtonEnabled();
    }

    // Types into a field as the user would: through its controller, which the field follows.
    void type(TextController* controller, const QString& text)
    {
        controller->setText(text);
        settle();
    }

    QString shownToast() const
    {
        for (QWidget* card : host->findChildren<QWidget*>(QStringLiteral("toast"))) {
            if (auto* message = card->findChild<QLabel*>(QStringLiteral("toast-message")))
                return card->findChild<QLabel*>(QStringLiteral("toast-title"))->text() + QStringLiteral(": ") + message->text();
        }
        return {};
    }

    int openDialogs() const { return static_cast<int>(host->entries().size()); }

    AppLogic* state = nullptr;
    std::shared_ptr<TouchConfig> config;
};

} // namespace panel::test
