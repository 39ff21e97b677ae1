#pragma once

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/platform/core/observable.h"
#include "panel_app/views/components/internal/editor_state.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QVBoxLayout;

namespace panel {

class ButtonBase;
class TextController;
class UiSlider;

namespace detail {

class EditorDialogScaffold;

// A labelled slider with its value written beside the caption. The editor
// turns a move into its own value and gives back the position and text to
// show, so the slider snaps to what the editor keeps.
class SliderField : public QWidget {
    Q_OBJECT
public:
    // From a slider position 0..1: the position to show and the value's text.
    using OnMoved = std::function<std::pair<double, QString>(double position)>;

    // `compact`: a 12-px caption and the value right over the slider, with
    // no space below, as fits a list row 50 high.
    SliderField(const QString& label, qreal width, double position, const QString& text, OnMoved onMoved, bool compact = false,
        QWidget* parent = nullptr);

    QString valueText() const;
    double position() const { return m_position.value(); }
    UiSlider* slider() const { return m_slider; }
    // A move to `position`, as the pointer makes it.
    void moveTo(double position);

private:
    Observable<double> m_position;
    OnMoved m_onMoved;
    QLabel* m_value = nullptr;
    UiSlider* m_slider = nullptr;
};

// The delete and add buttons of one row ("row-delete-<k>", "row-add-<k>",
// k from 1). A button that is not offered is hidden, or with `disable`
// shown disabled; `vertical` stacks them.
struct RowButtons {
    int row = 0;
    bool canDelete = false;
    bool canAdd = false;
    std::function<void()> onDelete;
    std::function<void()> onAdd;
    bool disable = false;
    bool vertical = false;
};
QWidget* rowButtons(RowButtons buttons);

// The UUID of a chosen device; none without one.
inline std::optional<QString> deviceUuid(const std::optional<TouchDevice>& device)
{
    return device ? std::optional<QString>(device->uuid) : std::nullopt;
}

// The thin line between the rows of a form.
QWidget* rowDivider(qreal width);

// Whole seconds from a slider position over 0..maxSeconds, halves away from zero.
int secondsAt(double position, int maxSeconds);
// Tenths of a second from a long-press slider position over 0..2 seconds.
int tenthsAt(double position);
QString secondsText(int seconds);
QString tenthsText(int tenths);

// The common body of the button kind editors: the form in a scrolling
// column over Cancel and Save, the validity map of its fields, and the
// redrawing of the form from the editor's values. A kind editor builds its
// rows in formRows(), says in isSaveEnabled() whether Save may be pressed
// and builds its new record in apply(), which runs after the dialog has
// closed (the editor's values are still there then).
class ButtonEditor : public QWidget, public EditorState {
    Q_OBJECT
public:
    ~ButtonEditor() override;

    // The kind's `_enabled`.
    virtual bool isSaveEnabled() const = 0;
    // `_onApply`: closes the dialog, then builds the record and hands it on.
    // Does nothing while Save is disabled or after the dialog has ended.
    void save();
    // `_onCancel`: closes the dialog; nothing is handed on.
    void cancel();

    EditorDialogScaffold* scaffold() const { return m_scaffold; }
    // The form as drawn now.
    QWidget* form() const { return m_content; }

    // Redraws the whole form from the editor's values.
    void redraw();

protected:
    explicit ButtonEditor(qreal formWidth, QWidget* parent = nullptr);

    // Builds the scaffold and the form: the last step of a kind's constructor.
    void build();
    virtual QList<QWidget*> formRows() = 0;
    virtual void apply() = 0;
    // The view the Save button is shown in (a tour step); none: the button.
    virtual QWidget* wrapSave(ButtonBase* save);
    // Validity changed: Save follows.
    void rebuild() override;

    // The onValidate of the fields of the form being drawn. Each drawing
    // starts a fresh validity map, since its fields check under the values
    // of now (another device, another mode); reports of fields of an
    // earlier drawing, not yet deleted, are dropped.
    OnValidate reporter();

    // A new text controller owned by the editor.
    TextController* controller(const QString& text);
    // The name field of every kind: "Button Name:", required, 25 at most.
    QWidget* nameField(TextController* controller, std::optional<qreal> width = std::nullopt);
    // "Long Press Interval:" over the editor's tenths of a second (0 to 2 s).
    static SliderField* longPressField(int* tenths, qreal width);
    // A row's delay in whole seconds from 0 to `maxSeconds`.
    static SliderField* delayField(const QString& label, int seconds, qreal width, int maxSeconds, std::function<void(int)> onSeconds,
        bool compact = false);
    // The configuration's device of that UUID, none when empty or unknown.
    static std::optional<TouchDevice> deviceOf(const std::optional<QString>& uuid);
    // The open configuration's first device, in its own order.
    static std::optional<TouchDevice> firstDevice();
    // The validity map for the log: "{#<controller>: true, ...}".
    QString validityText() const;

    qreal formWidth() const { return m_formWidth; }

private:
    qreal m_formWidth;
    EditorDialogScaffold* m_scaffold = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QPointer<QWidget> m_content;
    bool m_ended = false;
    std::shared_ptr<quint64> m_drawing = std::make_shared<quint64>(0);
};

} // namespace detail
} // namespace panel
