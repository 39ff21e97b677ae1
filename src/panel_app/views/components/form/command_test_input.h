#pragma once

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/views/components/form/on_validate.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QVariantAnimation;

namespace panel {

class ButtonBase;
class IClient;
class TextController;
class UiInput;
class UiLabeled;
struct UiInputOptions;

namespace detail {

class Dropdown;
class TestStatusBar;

struct CommandTestInputOptions {
    // The device the command is for; none disables the test.
    std::optional<TouchDevice> device;
    TextController* controller = nullptr; // the owner's
    QString label;
    bool required = false;
    OnValidate onValidate;
    // Right of the field; the row takes it.
    QWidget* sideChild = nullptr;
    // How the field and the side view line up; none: centred.
    std::optional<Qt::Alignment> sideAlignment;
};

// The command field of the button and keep-alive editors: a labelled
// multi-line field with the device's preset menu and a Test button that
// sends the command once to the device, over the same kind of link and with
// the same login as the running panel does, and shows the outcome as a bar
// under the field (green, red, or a sweeping band while it runs) with a
// short message on failure. Every step of the link goes to the log, the
// reply included; nothing of it is shown. While a test runs the button reads
// Stop, which abandons the run: whatever it later learns is dropped.
class CommandTestInput : public QWidget {
    Q_OBJECT
public:
    enum class Status { none, testing, success, failure };

    explicit CommandTestInput(CommandTestInputOptions options, QWidget* parent = nullptr);
    ~CommandTestInput() override;

    // The owner's rebuild with its current values. The test's state
    // survives, but a finished test's bar and message are cleared.
    void setOptions(CommandTestInputOptions options);

    // What a failure shows under the field: one line ending with a full
    // stop, and a plain word for a time-out of the connection or login.
    static QString failureText(const std::optional<QString>& message);

    Status status() const { return m_status; }
    // The message under the field (empty when none).
    QString resultText() const { return m_resultText; }
    bool isTestEnabled() const { return m_testEnabled; }

    UiInput* input() const { return m_input; }
    UiLabeled* labeled() const { return m_labeled; }
    Dropdown* presetMenu() const { return m_menu; }
    // "Test" or "Stop" (key "command-test-button").
    ButtonBase* testButton() const { return m_button; }
    // The bar along the field's bottom edge (key "command-test-bar").
    TestStatusBar* statusBar() const { return m_bar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Run;
    friend struct Run;

    void watchController();
    void checkTestEnabled(bool redraw, bool reset);
    UiInputOptions inputOptions() const;
    void redraw();
    void placeOverlays();
    void rebuildMenu();
    void onTestOrStop();
    void startTest();
    void stopTest();
    void startAnimation();
    void stopAnimation();
    // The ending of the run `run`: false when it no longer counts.
    bool clean(quint64 run, const std::shared_ptr<IClient>& client);
    void onFail(quint64 run, const std::shared_ptr<IClient>& client, const std::optional<QString>& message);
    void onSuccess(quint64 run, const std::shared_ptr<IClient>& client);

    CommandTestInputOptions m_options;
    QPointer<TextController> m_controller;
    QMetaObject::Connection m_textConnection;

    Status m_status = Status::none;
    QString m_resultText;
    bool m_testEnabled = false;
    std::shared_ptr<IClient> m_client;
    // Counts the runs: a run's results count only while it is the latest.
    quint64 m_run = 0;

    UiLabeled* m_labeled = nullptr;
    Dropdown* m_menu = nullptr;
    QWidget* m_box = nullptr;
    UiInput* m_input = nullptr;
    ButtonBase* m_button = nullptr;
    TestStatusBar* m_bar = nullptr;
    QLabel* m_result = nullptr;
    QVariantAnimation* m_animation = nullptr;
};

// The 2 px bar under a tested command: nothing, the sweeping band of a
// running test at `phase` (−0.2 to 1.2), green or red.
class TestStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb successColor = 0xFF8BC34A; // light green
    static constexpr QRgb failureColor = 0xFFFF1744; // bright red

    explicit TestStatusBar(QWidget* parent = nullptr);

    void setStatus(CommandTestInput::Status status);
    CommandTestInput::Status status() const { return m_status; }
    void setPhase(qreal phase);
    qreal phase() const { return m_phase; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CommandTestInput::Status m_status = CommandTestInput::Status::none;
    qreal m_phase = 0.5;
};

} // namespace detail
} // namespace panel
