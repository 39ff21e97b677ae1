/*
 * Provides the shared machinery of the button editors: slider fields, row controls and a form that
 * can be redrawn while its own controls are still answering events. A kind's constructor ends with
 * build(), which sets up the scaffold and draws the first form; later redraws replace that form
 * but keep the scaffold and the editor's values. Fields report their validity through reporter(),
 * and rebuild() turns the result into the state of Save. Save and Cancel share one ended flag, so
 * the dialog ends only once.
 */
#include "panel_app/views/components/dialog/button/button_editor.h"

#include "panel_app/domain/device/open_devices.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/utils/helper/identity_hash.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/form/name_input.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_labeled.h"
#include "panel_app/views/components/form/ui_slider.h"
#include "panel_app/views/components/internal/dialog_content.h"
#include "panel_app/views/components/internal/editor_dialog_scaffold.h"
#include "panel_app/views/components/others/ui_button.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace panel::detail {

// The field keeps the position in its own observable and gives the slider a pointer to it. A drag
// thus comes in through moveTo(), and the position written back there is the one the slider shows.
SliderField::SliderField(const QString& label, qreal width, double position, const QString& text, OnMoved onMoved, bool compact, QWidget* parent)
    : QWidget(parent)
    , m_position(position)
    , m_onMoved(std::move(onMoved))
{
    m_value = new QLabel(text);
    m_value->setObjectName(QStringLiteral("slider-value"));
    m_value->setStyleSheet(compact ? QStringLiteral("color: white; font-size: 12px;") : QStringLiteral("color: white;"));
    m_slider = new UiSlider({.value = &m_position, .width = width, .onChanged = [this](double moved) { moveTo(moved); }});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // In the normal layout UiLabeled places caption, value and slider. The compact one builds its
    // own caption line, where the stretch keeps caption and value together at the left.
    if (!compact) {
        layout->addWidget(new UiLabeled({.label = label, .child = m_slider, .trailing = m_value, .width = width}));
        return;
    }
    layout->setSpacing(2);
    auto* caption = new QLabel(label);
    caption->setObjectName(QStringLiteral("labeled-caption"));
    caption->setStyleSheet(QStringLiteral("color: white; font-size: 12px;"));
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(caption);
    line->addWidget(m_value);
    line->addStretch(1);
    layout->addLayout(line);
    layout->addWidget(m_slider);
}

QString SliderField::valueText() const
{
    return m_value->text();
}

void SliderField::moveTo(double position)
{
    if (!m_onMoved)
        return;
    // The handler gets a position within 0..1 and answers with the rounded one. With a delay of up
    // to 10 s, a drag to 0.234 gives 2 s, so the text becomes "2s" and the slider goes to 0.2.
    const auto [shown, text] = m_onMoved(std::clamp(position, 0.0, 1.0));
    m_value->setText(text);
    m_position.set(shown);
}

QWidget* rowButtons(RowButtons buttons)
{
    auto* box = new QWidget;
    // The two layout classes have no common type for the conditional operator, so one branch is
    // cast to their base.
    QBoxLayout* layout = buttons.vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QString k = QString::number(buttons.row);
    // With `disable` the button is made even when it is not offered, and `enabled` then turns it
    // off. Without it no button is made and the other one moves up into its place.
    if (buttons.canDelete || buttons.disable) {
        ButtonBase* remove = UiButton::icon(std::move(buttons.onDelete), QStringLiteral("icon-delete-setbtn"),
            {.enabled = buttons.canDelete,
                .height = 40,
                .iconColor = QColor::fromRgba(0xFFDA4D4B),
                .key = QStringLiteral("row-delete-") + k,
                .minWidth = 40,
                .size = 32});
        remove->setRowEdit(ButtonBase::RowEdit::deletes);
        layout->addWidget(remove);
    }
    if (buttons.canAdd || buttons.disable) {
        ButtonBase* add = UiButton::icon(std::move(buttons.onAdd), QStringLiteral("icon-add-setbtn"),
            {.enabled = buttons.canAdd,
                .height = 40,
                .iconColor = Theme::current().primaryColor(),
                .key = QStringLiteral("row-add-") + k,
                .minWidth = 40,
                .size = 32});
        add->setRowEdit(ButtonBase::RowEdit::adds);
        layout->addWidget(add);
    }
    return box;
}

QWidget* rowDivider(qreal width)
{
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("row-divider"));
    // The frame draws its line at mid-height, so the 21 pixels include the space above and below
    // it.
    line->setFixedSize(static_cast<int>(std::lround(width)), 21);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 40);"));
    return line;
}

int secondsAt(double position, int maxSeconds)
{
    // For example, 0.25 of 10 s is 2.5 and becomes 3. Positions outside 0..1 count as the nearer
    // end.
    return static_cast<int>(std::lround(std::clamp(position, 0.0, 1.0) * maxSeconds));
}

int tenthsAt(double position)
{
    // The 20 steps are the tenths in two seconds: 0.33 gives 6.6, which becomes 7, or 0.7 s.
    return static_cast<int>(std::lround(std::clamp(position, 0.0, 1.0) * 20));
}

QString secondsText(int seconds)
{
    return QString::number(seconds) + QLatin1Char('s');
}

QString tenthsText(int tenths)
{
    // Dividing by 10.0 keeps the fraction, which integer division would drop: 7 becomes "0.7s" and
    // 20 becomes "2.0s".
    return QString::number(tenths / 10.0, 'f', 1) + QLatin1Char('s');
}

ButtonEditor::ButtonEditor(qreal formWidth, QWidget* parent)
    : QWidget(parent)
    , m_formWidth(formWidth)
{
}

ButtonEditor::~ButtonEditor() = default;

// Calls formRows() and isSaveEnabled() through redraw(), so it can't run in the base constructor,
// where the kind's overrides are not yet in place. Save starts disabled until redraw() has asked
// the kind.
void ButtonEditor::build()
{
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("button-editor-form"));
    m_body->setFixedWidth(static_cast<int>(std::lround(m_formWidth)));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new EditorDialogScaffold({.body = m_body,
        .submitEnabled = false,
        .onCancel = [this] { cancel(); },
        .onSubmit = [this] { save(); },
        .submitWrapper = [this](QWidget*, ButtonBase* button) { return wrapSave(button); }});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    redraw();
}

QWidget* ButtonEditor::wrapSave(ButtonBase*)
{
    return nullptr;
}

void ButtonEditor::redraw()
{
    // There is nothing to draw into before build(), and no use in a new form once the dialog has
    // ended.
    if (!m_bodyLayout || m_ended)
        return;
    // The old form may be answering an event of one of its own controls.
    if (m_content) {
        // The old form stays in the layout until the event loop deletes it. Hiding it keeps it
        // from taking up space beside the new one.
        m_content->hide();
        m_content->deleteLater();
    }
    // The number must go up before formRows() runs, because the new fields capture it through
    // reporter(). From here on, reports from older fields no longer match.
    ++*m_drawing;
    // Entries of the previous drawing are dropped first, or a field that is no longer shown could
    // keep Save disabled.
    for (const auto& [controller, valid] : validity()) {
        if (controller)
            removeValidatingTarget(controller, false);
    }
    m_content = new DialogContent({.children = formRows(), .width = m_formWidth, .padding = QMargins(0, 20, 0, 20)});
    m_content->setObjectName(QStringLiteral("button-editor-rows"));
    m_bodyLayout->addWidget(m_content);
    // Comes last, so that Save reflects what the new fields have reported while being built.
    rebuild();
}

void ButtonEditor::rebuild()
{
    // A field may report before build() has made the scaffold.
    if (m_scaffold)
        m_scaffold->setSubmitEnabled(isSaveEnabled());
}

void ButtonEditor::save()
{
    // Asked again here because save() is public and can be called without the button.
    if (m_ended || !isSaveEnabled())
        return;
    // Set before closing, so that a second save(), a cancel() or a redraw() set off by the closing
    // does nothing.
    m_ended = true;
    // Closing only schedules the views' deletion: the values stay readable
    // until the record has been built.
    UiDialog::close(this);
    apply();
}

void ButtonEditor::cancel()
{
    if (m_ended)
        return;
    m_ended = true;
    UiDialog::close(this);
}

OnValidate ButtonEditor::reporter()
{
    // The callback holds the number of its drawing and only a weak pointer to the counter. Fields
    // of drawing 1 go silent once a redraw makes it 2, and when the editor is gone the lock fails,
    // so `report` is not called.
    return [report = validator(), drawing = std::weak_ptr<quint64>(m_drawing), current = *m_drawing](TextController* controller,
               const std::optional<QString>& message) {
        const std::shared_ptr<quint64> now = drawing.lock();
        if (now && *now == current)
            report(controller, message);
    };
}

TextController* ButtonEditor::controller(const QString& text)
{
    // As a child of the editor and not of the form, the controller keeps its text when a redraw
    // deletes the field showing it.
    return new TextController(text, this);
}

// The field is tied to the drawing current at the time of the call, so it has to be made anew in
// each formRows().
QWidget* ButtonEditor::nameField(TextController* controller, std::optional<qreal> width)
{
    return new NameInput({.label = QStringLiteral("Button Name:"),
        .controller = controller,
        .hint = QStringLiteral("Input the button name"),
        .required = true,
        .maxLength = 25,
        .width = width,
        .onValidate = reporter()});
}

SliderField* ButtonEditor::longPressField(int* tenths, qreal width)
{
    // The lambda writes through the raw pointer on every move, so the number must outlive the
    // field, as a member of the editor does. A value of 5 starts the slider at 0.25 with "0.5s".
    return new SliderField(QStringLiteral("Long Press Interval:"), width, *tenths / 20.0, tenthsText(*tenths), [tenths](double position) {
        *tenths = tenthsAt(position);
        return std::pair{*tenths / 20.0, tenthsText(*tenths)};
    });
}

SliderField* ButtonEditor::delayField(const QString& label, int seconds, qreal width, int maxSeconds, std::function<void(int)> onSeconds,
    bool compact)
{
    // `maxSeconds` is a divisor and must be above 0. The cast to double keeps 3 of 10 s at 0.3
    // instead of 0. The callback hears of every move, even one that rounds to the same second.
    return new SliderField(
        label, width, seconds / double(maxSeconds), secondsText(seconds),
        [maxSeconds, onSeconds = std::move(onSeconds)](double position) {
            const int moved = secondsAt(position, maxSeconds);
            if (onSeconds)
                onSeconds(moved);
            return std::pair{moved / double(maxSeconds), secondsText(moved)};
        },
        compact);
}

std::optional<TouchDevice> ButtonEditor::deviceOf(const std::optional<QString>& uuid)
{
    if (!uuid || uuid->isEmpty())
        return std::nullopt;
    for (const TouchDevice& device : OpenDevices::current()) {
        if (device.uuid == *uuid)
            return device;
    }
    return std::nullopt;
}

std::optional<TouchDevice> ButtonEditor::firstDevice()
{
    const QList<TouchDevice> devices = OpenDevices::current();
    // first() must not be called on an empty list.
    if (devices.isEmpty())
        return std::nullopt;
    return devices.first();
}

QString ButtonEditor::validityText() const
{
    QStringList entries;
    // The controller's identity hash stands in for a name, which tells fields apart in the log. An
    // empty map gives "{}".
    for (const auto& [controller, valid] : validity())
        entries << QStringLiteral("#%1: %2").arg(identityHashText(controller.data()), valid ? QStringLiteral("true") : QStringLiteral("false"));
    return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace panel::detail
