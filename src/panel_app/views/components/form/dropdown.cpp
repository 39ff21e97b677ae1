/*
 * Draws the dropdown field with its arrow, child view and error line, and drives the controller
 * that owns the popup. All new values come through setDescription, which closes the popup when
 * needed, remakes the anchor if the mode changed, refreshes an open popup, and then renews the
 * error subscription, the child and the geometry in that order. Later error texts and the
 * controller's openChanged signal update the field without a new description. In custom child mode
 * there is no field, so m_field is null and has to be tested before use outside the field's own
 * layout branch.
 */
#include "panel_app/views/components/form/dropdown.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/icon_cache.h"
#include "panel_app/platform/ui/painted_effects.h"
#include "panel_app/platform/ui/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace panel::detail {

namespace {

constexpr qreal defaultWidth = 360;
constexpr qreal defaultHeight = 32;
constexpr int arrowSize = 16;
constexpr int arrowRightSpace = 7;
constexpr int errorLineTop = 8;
constexpr int errorLineHeight = 20;

// Rounds to the nearest whole pixel, halves away from zero: 31.5 gives 32, where a plain cast
// would give 31.
int px(qreal value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

// The pressable field: a flat button with the child view on its left and
// the arrow on its right, outlined in red while an error is shown. A field,
// not a button: a click gives it the focus, as it does a text field, so the
// focus comes back to it when its popup closes.
class DropdownField : public ButtonBase {
public:
    explicit DropdownField(QWidget* parent)
        : ButtonBase(parent)
    {
        setObjectName(QStringLiteral("dropdown-field"));
        setEnabledFocusPolicy(Qt::StrongFocus);
        setLook({.fill = QColor(0, 0, 0, 64),
            .disabledFill = QColor(0, 0, 0, 51),
            .hover = QColor(0, 0, 0, 31),
            .highlight = QColor(255, 255, 255, 26),
            .radius = 2});
    }

    void setErrorShown(bool shown)
    {
        m_error = shown;
        update();
    }
    void setOpen(bool open)
    {
        m_open = open;
        update();
    }
    QColor arrowColor() const
    {
        if (!isButtonEnabled())
            return QColor(0xFF7A7B7Bu);
        return m_open ? QColor(0xFFFFFFFFu) : QColor(0xFFE5E4E5u);
    }
    // The part left of the arrow: a field 360 wide leaves 360 - 16 - 7 = 337 pixels. The lower
    // bound of 0 keeps a very narrow field from giving a negative width.
    QRect childArea() const { return QRect(0, 0, std::max(0, width() - arrowSize - arrowRightSpace), height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(Effects::effectiveOpacity(this));
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF outer = QRectF(rect());
        // With an error the fill is drawn one pixel smaller on each side, so that it does not show
        // through the partly transparent red outline.
        const QRectF inner = m_error ? outer.adjusted(1, 1, -1, -1) : outer;
        QPainterPath shape;
        shape.addRoundedRect(inner, 2, 2);
        painter.fillPath(shape, isButtonEnabled() ? look().fill : look().disabledFill);
        if (isButtonEnabled() && isDown())
            painter.fillPath(shape, look().highlight);
        else if (isButtonEnabled() && isHovered())
            painter.fillPath(shape, look().hover);
        if (m_error) {
            // The half pixel inset centres the one pixel pen on the outermost pixels; on the bare
            // edge, antialiasing would spread it over two and half of it would be clipped. The
            // outline is fainter while the popup is closed.
            painter.setPen(QPen(m_open ? QColor(244, 67, 54) : QColor(244, 67, 54, 153), 1));
            painter.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        }
        const QPixmap arrow = IconCache::glyph(QStringLiteral("icon-line-down"), QSizeF(arrowSize, arrowSize), arrowColor(), devicePixelRatioF());
        painter.drawPixmap(QPoint(width() - arrowRightSpace - arrowSize, (height() - arrowSize) / 2), arrow);
    }

private:
    bool m_error = false;
    bool m_open = false;
};

// The controller is both a child of this widget and held by a unique_ptr. The members are
// destroyed before the QWidget base, so the pointer deletes the controller first and Qt then no
// longer finds it among the children.
Dropdown::Dropdown(DropdownDescription description, QWidget* parent)
    : QWidget(parent)
    , m_controller(new DropdownController(this))
{
    m_errorLine = new QLabel(this);
    m_errorLine->setObjectName(QStringLiteral("dropdown-error"));
    m_errorLine->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; font-weight: bold; font-style: italic;").arg(Theme::errorTextCss()));
    m_errorLine->hide();
    // The popup can also be closed from outside this class, by a tap beside it or by the overlay
    // host, so the field follows the signal and not just its own clicks.
    connect(m_controller.get(), &DropdownController::openChanged, this, [this](bool open) {
        if (m_field)
            m_field->setOpen(open);
    });
    setDescription(std::move(description));
}

// Closing in the destructor body means openChanged still finds the field alive, since child
// widgets are deleted later by the QWidget base.
Dropdown::~Dropdown()
{
    // The popup goes with its field.
    m_controller->close();
}

QWidget* Dropdown::anchor() const
{
    return m_anchor;
}

std::optional<QString> Dropdown::shownError() const
{
    if (m_description.customChild || !m_errorText || m_errorText->isEmpty())
        return std::nullopt;
    return m_errorText;
}

void Dropdown::setDescription(DropdownDescription description)
{
    // Both comparisons need the old description, so they come before it is overwritten. On the
    // first call there is no anchor yet, which counts as a mode change and creates one.
    const bool fresh = description.identity != m_description.identity;
    const bool modeChanged = !m_anchor || description.customChild != m_description.customChild;
    if (fresh || modeChanged)
        m_controller->close();
    m_description = std::move(description);

    if (modeChanged) {
        // The child view is parented to the anchor and is deleted with it. m_child has to be
        // cleared here, or buildChild would delete it a second time.
        delete m_anchor;
        m_child = nullptr;
        m_field = nullptr;
        if (m_description.customChild) {
            m_anchor = new QWidget(this);
        } else {
            m_field = new DropdownField(this);
            m_field->setPressAction([this] { onTap(); });
            m_anchor = m_field;
        }
        m_anchor->setObjectName(QStringLiteral("dropdown-anchor"));
        // A widget added to a parent that is already on screen stays hidden until it is shown
        // explicitly.
        m_anchor->show();
    }
    if (m_field)
        m_field->setButtonEnabled(m_description.enabled);
    // A disabled dropdown is closed before configure runs, because configure fills an open popup
    // with new content.
    if (!m_description.enabled)
        m_controller->close();
    m_controller->configure(m_description.popupMinWidth, m_description.alignRight, m_description.popupBuilder);
    watchError();
    buildChild();
    relayout();
}

void Dropdown::watchError()
{
    // The old subscription is dropped first, so a text from the previous observable can't
    // overwrite the one read below. Without an observable the stored text stays empty.
    disconnect(m_errorConnection);
    m_errorText.reset();
    if (!m_description.error)
        return;
    m_errorText = m_description.error->value();
    // A copy of the text is kept, so nothing is read through the observable
    // after it is gone.
    m_errorConnection = m_description.error->subscribe(this, [this](const std::optional<QString>& text) {
        m_errorText = text;
        relayout();
    });
}

void Dropdown::buildChild()
{
    delete m_child;
    m_child = m_description.childBuilder ? m_description.childBuilder(*m_controller) : nullptr;
    if (!m_child)
        return;
    m_child->setParent(m_anchor);
    m_child->setObjectName(QStringLiteral("dropdown-child"));
    // The child covers most of the field, so it lets clicks through to the field's press action. A
    // custom child keeps its mouse events, as it has to open the popup itself.
    if (m_field)
        m_child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // setParent leaves a widget hidden, so it must be shown again.
    m_child->show();
}

void Dropdown::relayout()
{
    if (m_description.customChild) {
        // A custom child sets the size of the whole dropdown: its size hint, raised to its minimum
        // size where that is larger. The width and height of the description are not used.
        const QSize size = m_child ? m_child->sizeHint().expandedTo(m_child->minimumSize()) : QSize();
        if (m_child)
            m_child->setGeometry(QRect(QPoint(0, 0), size));
        m_anchor->setGeometry(QRect(QPoint(0, 0), size));
        m_errorLine->hide();
        setFixedSize(size);
        return;
    }
    const int width = px(m_description.width.value_or(defaultWidth));
    const int height = px(m_description.height.value_or(defaultHeight));
    const std::optional<QString> error = shownError();
    m_field->setGeometry(0, 0, width, height);
    m_field->setErrorShown(error.has_value());
    m_field->setOpen(isOpen());
    if (m_child)
        m_child->setGeometry(m_field->childArea());
    m_errorLine->setText(error.value_or(QString()));
    // At the default height of 32 the line starts at y = 32 + 8 = 40 and is 20 high, so the
    // dropdown is 60 tall with an error and 32 without.
    m_errorLine->setGeometry(8, height + errorLineTop, width - 10, errorLineHeight);
    m_errorLine->setVisible(error.has_value());
    // The error line takes room only while it shows an error.
    setFixedSize(width, height + (error ? errorLineTop + errorLineHeight : 0));
}

void Dropdown::onTap()
{
    if (!m_controller->isOpen())
        m_controller->open();
    else
        m_controller->close();
    // The state is read back from the controller because open can return without a popup, for
    // instance when there is no overlay host.
    if (m_field)
        m_field->setOpen(isOpen());
}

void Dropdown::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A field taken off the screen takes its popup along.
    m_controller->close();
}

} // namespace panel::detail
