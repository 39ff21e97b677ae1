#include "panel_app/views/components/touch/ui_touch_button.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/image_limits.h"
#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/ui/animation.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/cursors.h"
#include "panel_app/platform/ui/drag_controller.h"
#include "panel_app/platform/ui/icon_turns.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/platform/ui/painted_effects.h"
#include "panel_app/platform/ui/theme.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/others/ui_button.h"
#include "panel_app/views/components/preview/ui_zoom_preview.h"
#include "panel_app/views/components/touch/layout_element_payload.h"
#include "panel_app/views/components/touch/touch_button_metrics.h"
#include "panel_app/views/components/touch/touch_cell_cache.h"
#include "panel_app/views/components/touch/touch_cell_look.h"
#include "panel_app/views/components/touch/touch_cell_painting.h"
#include "panel_app/views/components/touch/touch_cell_text.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

namespace panel {

using namespace TouchCellPainting;

namespace {

constexpr QRgb outlineGrey = 0xFF8A8B8B;
constexpr int contentPadding = 5;
constexpr int toolInset = 6;
constexpr int toolGap = 4;
// The pressed look fades in and out in this time (scaled like every animation).
constexpr std::chrono::milliseconds pressFade{50};

// The enlarged reply covers at most the screen.
QSize coverRoom()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize() : QSize();
}

// The enlarged reply of a get-only button: its background image covering
// the canvas and the reply text in the middle. It follows later replies.
class ReplyCanvas : public QWidget {
public:
    explicit ReplyCanvas(const std::shared_ptr<GetOnlyTouchButton>& button)
        : m_image(ImageLimits::decodeCovering(button->shownBackgroundImage(), coverRoom()))
        , m_text(button->reply.value().value_or(QString()))
    {
        setObjectName(QStringLiteral("reply-canvas"));
        button->reply.subscribe(this, [this](const std::optional<QString>& reply) {
            m_text = reply.value_or(QString());
            update();
        });
    }

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setClipRect(rect());
        if (!m_image.isNull()) {
            const QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatioByExpanding);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), m_image);
        }
        QFont font = this->font();
        font.setPixelSize(40);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap, m_text);
    }

private:
    QImage m_image;
    QString m_text;
};

// The room a cell's content is laid out in: a left part draws it on a
// lighter layer inside its shape.
QRectF contentLayer(const QRectF& bounds, TouchButtonShape shape)
{
    return shape == TouchButtonShape::leftPart ? bounds.adjusted(4, 4, -4, -4) : bounds;
}

QRectF cellBounds(const TouchCellLook& look)
{
    return QRectF(QPointF(0, 0), QSizeF(look.size)).adjusted(1, 1, -1, -1);
}

// A grid cell's plate: shadow, background, the pressed glow and hover
// tint, the border; everything its content is drawn on.
void paintButtonPlate(QPainter& painter, const TouchCellLook& look)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = UiTouchButton::radius;
    const TouchButtonShape shape = look.shape;
    const QRectF bounds = cellBounds(look);
    const QPainterPath path = shapePath(bounds, shape, radius);
    paintCellShadow(painter, bounds, shape, radius);
    painter.fillPath(path, QColor(0, 0, 0, 153));
    const QRectF layer = contentLayer(bounds, shape);
    QPainterPath layerPath = path;
    if (shape == TouchButtonShape::leftPart) {
        layerPath = shapePath(layer, shape, radius);
        painter.fillPath(layerPath, QColor(255, 255, 255, qRound(13 * (1 - look.pressLevel))));
    }
    // The glow fades in and out with the press, also after the release.
    if (!look.editable && look.pressLevel > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * look.pressLevel);
        paintPressGlow(painter, layerPath, layer, QColor::fromRgba(look.primary));
        painter.restore();
    }
    if (look.hovered)
        painter.fillPath(path, QColor(255, 255, 255, 26));
    if (look.border) {
        painter.setPen(QPen(withOpacity(QColor::fromRgba(*look.border), look.highlighted ? 1.0 : 0.7), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
}

// The look of a cell with nothing on its plate: its picture is the plate,
// shared by every cell of its size and state.
TouchCellLook plateOf(const TouchCellLook& look)
{
    TouchCellLook plate = look;
    plate.outlined = false;
    plate.dropHighlight = false;
    plate.font = QFont();
    plate.label.clear();
    plate.secondLine.clear();
    plate.icon.reset();
    plate.labelColor.reset();
    return plate;
}

// A grid cell drawn from its look: its plate, then the icon and text; the
// outline in edit mode.
void paintButtonCell(QPainter& painter, const TouchCellLook& look)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = UiTouchButton::radius;
    const TouchButtonShape shape = look.shape;
    const QRectF bounds = cellBounds(look);
    const QPainterPath path = shapePath(bounds, shape, radius);
    const QColor primary = QColor::fromRgba(look.primary);

    if (look.hasButton) {
        // The plate's anti-aliased fills are most of a cell's drawing (Qt
        // hands each to its thread pool and waits), and a page's cells
        // mostly share one plate: drawn once, copied onto each.
        const bool settled = look.pressLevel == 0 || look.pressLevel == 1;
        painter.drawPixmap(QPointF(0, 0), TouchCellCache::picture(plateOf(look), &paintButtonPlate, settled));
        const QRectF layer = contentLayer(bounds, shape);

        // The content: icon and text, in a row or a column, centred.
        const QRectF area = layer.adjusted(contentPadding, contentPadding, -contentPadding, -contentPadding);
        const TouchButtonMetrics metrics = TouchButtonMetrics::of(look.size, look.icon.has_value(), look.label.size(), !look.secondLine.isEmpty());
        const QColor labelColor = look.highlighted ? primary : labelColorOf(look.icon);
        QPixmap icon;
        if (look.icon)
            icon = touchIconPixmap(*look.icon, metrics.iconSize, look.highlighted ? std::optional<QColor>(primary) : std::nullopt,
                look.devicePixelRatio);

        QFont labelFont = look.font;
        labelFont.setPixelSize(std::max(1, static_cast<int>(std::floor(metrics.labelSize))));
        QFont secondFont = look.font;
        secondFont.setPixelSize(std::max(1, static_cast<int>(std::floor(metrics.secondLineSize))));
        const QFontMetricsF labelMetrics(labelFont);
        const QFontMetricsF secondMetrics(secondFont);
        const qreal textWidthLimit
            = std::max(0.0, std::min<qreal>(metrics.textWidth, metrics.row ? area.width() - metrics.iconSize - metrics.iconMargin : area.width()));
        // Sized by the formulas; eliding is only the last resort.
        const ShapedLine label = shapedLine(look.label, labelFont, labelMetrics, textWidthLimit);
        const ShapedLine second = look.secondLine.isEmpty() ? ShapedLine() : shapedLine(look.secondLine, secondFont, secondMetrics, textWidthLimit);
        const qreal labelHeight = look.label.isEmpty() ? 0 : labelMetrics.height();
        const qreal secondHeight = second.text.isEmpty() ? 0 : secondMetrics.height();
        const qreal textHeight = labelHeight + secondHeight;
        const qreal textWidth = std::max(label.width, second.text.isEmpty() ? 0.0 : second.width);
        const qreal iconSide = icon.isNull() ? 0 : metrics.iconSize;
        const qreal margin = icon.isNull() ? 0 : metrics.iconMargin;

        QRectF textBox;
        if (metrics.row) {
            const qreal total = iconSide + margin + textWidth;
            const qreal left = area.left() + (area.width() - total) / 2;
            if (!icon.isNull())
                painter.drawPixmap(QPointF(left, area.center().y() - iconSide / 2), icon);
            textBox = QRectF(left + iconSide + margin, area.center().y() - textHeight / 2, textWidth, textHeight);
        } else {
            const qreal total = iconSide + margin + textHeight;
            const qreal top = area.top() + (area.height() - total) / 2;
            if (!icon.isNull())
                painter.drawPixmap(QPointF(area.center().x() - iconSide / 2, top), icon);
            textBox = QRectF(area.left(), top + iconSide + margin, area.width(), textHeight);
        }
        painter.setPen(labelColor);
        painter.setFont(labelFont);
        drawShapedLine(painter, QRectF(textBox.left(), textBox.top(), textBox.width(), labelHeight), label, labelMetrics);
        if (!second.text.isEmpty()) {
            painter.setPen(withOpacity(labelColor, 0.72));
            painter.setFont(secondFont);
            drawShapedLine(painter, QRectF(textBox.left(), textBox.top() + labelHeight, textBox.width(), secondHeight), second, secondMetrics);
        }
    }

    if (look.outlined) {
        // An empty cell in edit mode draws its outline and add button: it
        // carries the cells' soft shadow too.
        if (!look.hasButton)
            paintCellShadow(painter, bounds, shape, radius);
        paintDashedOutline(painter, path, look.dropHighlight ? primary : QColor::fromRgba(outlineGrey));
    }
}

} // namespace

UiTouchButton::UiTouchButton(UiTouchButtonProps props, UiTouchButtonCallbacks callbacks, QWidget* layoutContext, QWidget* parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_callbacks(std::move(callbacks))
    , m_layoutContext(layoutContext)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    Theme::current().repaintOnChange(this);

    m_repeatTimer = new QTimer(this);
    connect(m_repeatTimer, &QTimer::timeout, this, &UiTouchButton::onRepeatTick);

    // Asked at the drag's start and at each drop, so they follow the mode
    // and the button of the moment.
    DragController::instance().registerSource(this,
        {
            .payload = [this]() -> std::optional<QString> {
                if (!m_props.editable || !button() || replyShown())
                    return std::nullopt;
                return LayoutElementPayload::of(m_props.element);
            },
            // The drag takes the pointer: neither its release nor its leaving
            // ever reaches the cell, whose tools would stay up after the drop.
            .onStart =
                [this](const QString&) {
                    endHold();
                    setHovered(false);
                },
        });
    DragController::instance().registerTarget(this,
        {
            .accepts =
                [this](const QString& payload) {
                    if (!m_props.editable)
                        return false;
                    const auto dropped = LayoutElementPayload::find(payload);
                    return dropped && dropped->button && dropped->button.get() != button();
                },
            .onEnter = [this](const QString&) { setDropHighlight(true); },
            .onLeave = [this] { setDropHighlight(false); },
            .onDrop =
                [this](const QString& payload) {
                    const auto dropped = LayoutElementPayload::find(payload);
                    // The pointer rests on this cell once the drag lets it go.
                    setHovered(true);
                    if (dropped && m_callbacks.onSwap)
                        m_callbacks.onSwap(dropped);
                },
        });

    watchButton();
    rebuild();
}

UiTouchButton::~UiTouchButton()
{
    QObject::disconnect(m_subscription);
    // A repeating hold ends with its cell: its repeats still waiting go no more.
    if (m_repeatTimer->isActive() && m_callbacks.onHold)
        m_callbacks.onHold(false);
    m_repeatTimer->stop();
    // A press-and-release button whose cell goes while held still hears of
    // the release, so the device is not left in its pressed state.
    if (m_pressed && m_face.pressAndRelease && m_callbacks.onRelease)
        m_callbacks.onRelease();
    delete m_reply;
    m_reply = nullptr;
}

ITouchButton* UiTouchButton::button() const
{
    return m_props.element ? m_props.element->button.get() : nullptr;
}

void UiTouchButton::setProps(UiTouchButtonProps props)
{
    m_props = std::move(props);
    if (!m_props.editable) {
        setHovered(false);
        setDropHighlight(false);
    }
    watchButton();
    rebuild();
}

ButtonBase* UiTouchButton::tool(const QString& key) const
{
    if (key == QStringLiteral("cell-add"))
        return m_add;
    for (const auto& tool : m_tools) {
        if (tool && tool->objectName() == key)
            return tool;
    }
    return nullptr;
}

bool UiTouchButton::replyShown() const
{
    const ITouchButton* b = button();
    return b && b->type() == TouchButtonType::getOnly && static_cast<const GetOnlyTouchButton*>(b)->reply.value().has_value();
}

void UiTouchButton::watchButton()
{
    const ITouchButton* b = button();
    if (b == m_watched)
        return;
    QObject::disconnect(m_subscription);
    m_subscription = {};
    m_watched = b;
    if (!b)
        return;
    const auto redraw = [this](const auto&) { rebuild(); };
    switch (b->type()) {
    case TouchButtonType::setAndGet:
        m_subscription = static_cast<const SetAndGetTouchButton*>(b)->status.subscribe(this, redraw);
        break;
    case TouchButtonType::getOnly:
        m_subscription = static_cast<const GetOnlyTouchButton*>(b)->reply.subscribe(this, redraw);
        break;
    case TouchButtonType::sink:
        m_subscription = static_cast<const SinkTouchButton*>(b)->source.subscribe(this, redraw);
        break;
    default:
        break;
    }
}

void UiTouchButton::rebuild()
{
    m_face = TouchButtonFace::of(button(), m_props.editable);
    syncReply();
    syncTools();
    updateCursorAndInput();
    // A rebuild of the page rebuilds every cell: only a cell whose picture
    // changed is painted again.
    if (!m_painted || look() != *m_painted)
        update();
}

void UiTouchButton::updateCursorAndInput()
{
    const bool hasButton = button() != nullptr;
    // Outside edit mode an empty cell draws nothing and takes no input.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_props.editable && !hasButton);
    // On the panel each cell follows its own touch points, so two fingers
    // hold two buttons; the drags of edit mode use the mouse.
    setAttribute(Qt::WA_AcceptTouchEvents, Platform::isPanel() && !m_props.editable && hasButton);
    if (m_props.editable)
        setCursor(Cursors::dragHandle());
    else if (hasButton)
        setCursor(Cursors::click);
    else
        unsetCursor();
}

void UiTouchButton::syncReply()
{
    const bool shown = replyShown();
    if (shown && !m_reply) {
        auto getOnly = std::static_pointer_cast<GetOnlyTouchButton>(m_props.element->button);
        std::weak_ptr<GetOnlyTouchButton> weak = getOnly;
        std::optional<QRect> target;
        OverlayHost* host = OverlayHost::of(this);
        if (host && m_layoutContext)
            target = QRect(m_layoutContext->mapTo(host, QPoint(0, 0)), m_layoutContext->size());
        // The wrapper lies over the plain button and lets its presses through.
        auto* face = new QWidget;
        face->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_reply = new UiZoomPreview(face,
            {
                .preview = [weak]() -> QWidget* {
                    const auto alive = weak.lock();
                    return alive ? new ReplyCanvas(alive) : nullptr;
                },
                .target = target,
                .openAtOnce = true,
                // Closing the canvas ends the reply: the cell returns to its normal view.
                .onClose =
                    [weak] {
                        if (const auto alive = weak.lock())
                            alive->reply.set(std::nullopt);
                    },
                .autoClose = Timings::current().replyPreviewClose,
            },
            this);
        m_reply->setObjectName(QStringLiteral("reply-preview"));
        m_reply->setGeometry(rect());
        m_reply->show();
    } else if (!shown && m_reply) {
        // Possibly inside the wrapper's own close: it goes once that is done.
        m_reply->hide();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
}

void UiTouchButton::syncTools()
{
    const ITouchButton* b = button();
    const bool editing = m_props.editable && !replyShown();

    // The add button of an empty cell.
    if (editing && !b) {
        if (!m_add) {
            m_add = new ButtonBase(this);
            m_add->setObjectName(QStringLiteral("cell-add"));
            m_add->setFocusPolicy(Qt::NoFocus);
            m_add->setPressAction([this] {
                if (m_callbacks.onAdd)
                    m_callbacks.onAdd();
            });
            m_add->setGeometry(rect());
            m_add->show();
        }
        const int side = static_cast<int>(std::lround(0.45 * std::min(width(), height())));
        ButtonLook look;
        look.hover = QColor(255, 255, 255, 26);
        look.content = m_dropHighlight ? Theme::current().primaryColor() : QColor(255, 255, 255, 138);
        m_add->setLook(look);
        m_add->setIcon(QStringLiteral("icon-add-button"), side);
        m_add->setEnabledCursor(Cursors::dragHandle());
    } else if (m_add) {
        m_add->hide();
        m_add->deleteLater();
        m_add = nullptr;
    }

    // The hover tools.
    QString wanted;
    if (editing && m_hovered && !m_dropHighlight) {
        wanted = QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(b ? int(b->type()) : -1)
                     .arg(int(m_props.element ? m_props.element->shape : TouchButtonShape::entire))
                     .arg(m_props.canTransform)
                     .arg(m_props.pasteEnabled)
                     .arg(width())
                     .arg(height());
    }
    if (wanted == m_toolsShown)
        return;
    for (const auto& tool : m_tools) {
        if (tool) {
            tool->hide();
            tool->deleteLater();
        }
    }
    m_tools.clear();
    m_toolsShown = wanted;
    if (wanted.isEmpty())
        return;

    // A column of `count` tools `side` square, `toolGap` apart between the
    // insets: where the cell is too low for it, tools and gaps shrink
    // together until it fits, so none is cut and a click on what shows of
    // a tool is a click on all of it.
    const auto fitted = [this](int count, qreal side) {
        const qreal column = count * side + (count - 1) * toolGap;
        const qreal room = std::max(0, height() - 2 * toolInset);
        const qreal scale = column > room ? room / column : 1.0;
        return std::pair<qreal, qreal>{side * scale, toolGap * scale};
    };
    const auto makeTool = [this](const QString& key, const QString& glyph, qreal side, bool enabled, std::function<void()>* callback) {
        const int x = static_cast<int>(std::floor(side));
        ButtonBase* tool = UiButton::icon(
            [callback] {
                if (*callback)
                    (*callback)();
            },
            glyph,
            {
                .enabled = enabled,
                .height = x,
                .highlightColor = QColor(255, 255, 255, 26),
                .hoverColor = QColor(255, 255, 255, 26),
                .key = key,
                .minWidth = x,
                .size = static_cast<int>(std::lround(0.6 * side)),
                .splashColor = QColor(255, 255, 255, 26),
            });
        tool->setParent(this);
        tool->setFixedSize(x, x);
        tool->setFocusPolicy(Qt::NoFocus);
        m_tools.append(tool);
        return tool;
    };

    if (b) {
        const auto [x, gap] = fitted(3, std::min(height() / 3.0 * 1.05, 40.0));
        const bool copyable = b->type() != TouchButtonType::allInOne;
        qreal top = toolInset;
        for (ButtonBase* tool : {makeTool(QStringLiteral("tool-edit"), QStringLiteral("icon-edit"), x, true, &m_callbacks.onEdit),
                 makeTool(QStringLiteral("tool-copy"), QStringLiteral("icon-copy"), x, copyable, &m_callbacks.onCopy),
                 makeTool(QStringLiteral("tool-delete"), QStringLiteral("icon-delete"), x, true, &m_callbacks.onDelete)}) {
            tool->move(width() - toolInset - tool->width(), static_cast<int>(std::floor(top)));
            top += tool->height() + gap;
        }
    }
    const auto [x, gap] = fitted(2, std::min(height() * 0.5, 40.0));
    const bool entire = !m_props.element || m_props.element->shape == TouchButtonShape::entire;
    ButtonBase* transform = entire
        ? makeTool(QStringLiteral("tool-split"), QStringLiteral("icon-split"), x, m_props.canTransform, &m_callbacks.onTransform)
        : makeTool(QStringLiteral("tool-expand"), QStringLiteral("icon-expand"), x, m_props.canTransform, &m_callbacks.onTransform);
    ButtonBase* paste = makeTool(QStringLiteral("tool-paste"), QStringLiteral("icon-paste"), x, m_props.pasteEnabled && !b, &m_callbacks.onPaste);
    transform->move(toolInset, toolInset);
    paste->move(toolInset, static_cast<int>(std::floor(toolInset + transform->height() + gap)));
    for (const auto& tool : m_tools) {
        tool->show();
        tool->raise();
    }
}

void UiTouchButton::setHovered(bool hovered)
{
    if (!m_props.editable)
        hovered = false;
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    syncTools();
    update();
}

void UiTouchButton::setDropHighlight(bool highlight)
{
    if (m_dropHighlight == highlight)
        return;
    m_dropHighlight = highlight;
    syncTools();
    update();
}

void UiTouchButton::watchOverlays()
{
    if (m_overlaysWatched)
        return;
    OverlayHost* host = OverlayHost::of(this);
    if (!host)
        return;
    m_overlaysWatched = true;
    // A dialog or popup that takes the input ends a hold under it.
    connect(host, &OverlayHost::entriesChanged, this, [this, host] {
        if (m_pressed && !host->acceptsInput(this))
            endHold();
    });
}

void UiTouchButton::beginHold()
{
    if (m_pressed || !button())
        return;
    watchOverlays();
    Log::info(QStringLiteral("button click Hight true"));
    QPointer<UiTouchButton> self(this);
    if (m_face.repeatInterval > 0) {
        m_repeatTimer->start(Timings::current().repeatUnit * m_face.repeatInterval);
        // Told first: every action until the hold ends is a repeat of it.
        if (m_callbacks.onHold)
            m_callbacks.onHold(true);
        if (!self)
            return;
    } else if (m_face.pressAndRelease && m_callbacks.onAction) {
        m_callbacks.onAction();
    }
    if (!self)
        return;
    m_pressed = true;
    Animation::animate(this, "pressLevel", 1.0, pressFade);
    update();
}

void UiTouchButton::endHold()
{
    if (!m_pressed)
        return;
    Log::info(QStringLiteral("button click Hight false"));
    const bool repeating = m_repeatTimer->isActive();
    m_repeatTimer->stop();
    // Cleared first: the report may rebuild the page.
    m_pressed = false;
    Animation::animate(this, "pressLevel", 0.0, pressFade);
    update();
    // Told before the action of a release that came before the first tick,
    // which is no repeat.
    QPointer<UiTouchButton> self(this);
    if (repeating && m_callbacks.onHold) {
        m_callbacks.onHold(false);
        if (!self)
            return;
    }
    if (m_repeatFired) {
        m_repeatFired = false;
    } else if (m_face.pressAndRelease) {
        if (m_callbacks.onRelease)
            m_callbacks.onRelease();
    } else if (m_callbacks.onAction) {
        m_callbacks.onAction();
    }
}

void UiTouchButton::onRepeatTick()
{
    m_repeatFired = true;
    if (m_callbacks.onAction)
        m_callbacks.onAction();
}

void UiTouchButton::setPressLevel(qreal level)
{
    m_pressLevel = level;
    update();
}

TouchCellLook UiTouchButton::look() const
{
    return {
        .kind = TouchCellLook::Kind::grid,
        .size = size(),
        .devicePixelRatio = devicePixelRatioF(),
        .shape = m_props.element ? m_props.element->shape : TouchButtonShape::entire,
        .hasButton = button() != nullptr,
        .editable = m_props.editable,
        .outlined = m_props.editable && !replyShown(),
        .dropHighlight = m_dropHighlight,
        .highlighted = m_pressed && !m_props.editable,
        .pressLevel = m_pressLevel,
        .hovered = TouchCellPainting::hoverShown() && testAttribute(Qt::WA_UnderMouse),
        .primary = Theme::current().primaryColor().rgba(),
        .font = font(),
        .label = m_face.label,
        .secondLine = m_face.secondLine,
        .icon = m_face.icon,
        .border = m_face.border ? std::optional<QRgb>(m_face.border->rgba()) : std::nullopt,
    };
}

void UiTouchButton::paintEvent(QPaintEvent*)
{
    m_painted = look();
    const TouchCellLook& look = *m_painted;
    if (!look.hasButton && !look.outlined)
        return;
    QPainter painter(this);
    painter.setOpacity(Effects::effectiveOpacity(this));
    // The frames of the press fade pass at once: drawn, not kept. A cell of
    // its plate (kept apart) and shaped text alone is quickly drawn again:
    // kept, its picture would hold a whole cell of pixels for a line of text.
    const bool settled = look.pressLevel == 0 || look.pressLevel == 1;
    const bool worthKeeping = look.icon || look.outlined;
    const quint64 missed = IconTurns::instance().missedCount();
    painter.drawPixmap(QPointF(0, 0), TouchCellCache::picture(look, &paintButtonCell, settled && worthKeeping));
    if (IconTurns::instance().missedCount() != missed)
        IconTurns::instance().repaintWhenRendered(this);
}

void UiTouchButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        beginHold();
}

void UiTouchButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_props.editable)
        setHovered(rect().contains(event->position().toPoint()));
    // Leaving the cell while held ends the hold.
    if (m_pressed && !rect().contains(event->position().toPoint()))
        endHold();
}

void UiTouchButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        endHold();
}

void UiTouchButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a quick double tap is a press like the first.
    mousePressEvent(event);
}

void UiTouchButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    watchWindowLeave(true);
    setHovered(true);
    update();
}

void UiTouchButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    watchWindowLeave(false);
    setHovered(false);
    update();
}

void UiTouchButton::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    watchWindowLeave(false);
    endHold();
    setHovered(false);
}

void UiTouchButton::watchWindowLeave(bool watch)
{
    QWidget* wanted = watch ? window() : nullptr;
    if (m_leaveWatched == wanted)
        return;
    if (m_leaveWatched)
        m_leaveWatched->removeEventFilter(this);
    m_leaveWatched = wanted;
    if (wanted && wanted != this)
        wanted->installEventFilter(this);
}

bool UiTouchButton::eventFilter(QObject* watched, QEvent* event)
{
    // A pointer that leaves the window fast, or from a widget that has gone
    // since it entered, leaves only the window: the cell hears nothing and
    // would keep its tools and tint until the pointer next crossed it.
    if (watched == m_leaveWatched && event->type() == QEvent::Leave) {
        watchWindowLeave(false);
        setAttribute(Qt::WA_UnderMouse, false);
        setHovered(false);
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void UiTouchButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_add)
        m_add->setGeometry(rect());
    if (m_reply)
        m_reply->setGeometry(rect());
    syncTools();
    rebuild();
}

bool UiTouchButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
        event->accept();
        beginHold();
        return true;
    case QEvent::TouchUpdate: {
        auto* touch = static_cast<QTouchEvent*>(event);
        const auto& points = touch->points();
        if (!points.isEmpty() && !rect().contains(points.first().position().toPoint()))
            endHold();
        event->accept();
        return true;
    }
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        event->accept();
        endHold();
        return true;
    default:
        return QWidget::event(event);
    }
}

} // namespace panel
