#include "support/screen_audit.h"

#include "support/known_audit_failures.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/platform/ui/overlay_host.h"
#include "panel_app/views/components/form/fading_label.h"
#include "panel_app/views/components/form/radio_button.h"
#include "panel_app/views/components/touch/page_title.h"
#include "panel_app/views/device/elided_label.h"
#include "panel_app/views/guide/guide_text_view.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <optional>

namespace panel::test {

QString AuditFailure::key() const
{
    return screen + QStringLiteral(" | ") + object + QStringLiteral(" | ") + text;
}

QString AuditFailure::line() const
{
    return key() + QStringLiteral(" | ") + problem;
}

namespace {

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb colour)
{
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

QString hex(QRgb colour)
{
    return QColor(colour).name();
}

// One line of the text, for the report: rich text as read, line breaks as blanks.
QString oneLine(QString text)
{
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    text.replace(QLatin1Char('|'), QLatin1Char('/'));
    return text.simplified().left(60);
}

QString nameOf(const QWidget* widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    QString className = QString::fromLatin1(widget->metaObject()->className());
    className = className.mid(className.lastIndexOf(QLatin1Char(':')) + 1);
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (!up->objectName().isEmpty())
            return up->objectName() + QLatin1Char('>') + className;
    }
    return className;
}

// Parts of compound widgets that their owner draws and handles.
bool isInternal(const QWidget* widget)
{
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(up) || qobject_cast<const QPlainTextEdit*>(up) || qobject_cast<const QTextEdit*>(up)
            || qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSlider*>(up))
            return true;
    }
    return qobject_cast<const QScrollBar*>(widget) != nullptr;
}

// A text as a widget shows it: what it says, where it is drawn (in the
// widget's coordinates; it may reach beyond the widget when it does not fit)
// and in which font.
struct ShownText {
    QString text;
    QRect box;
    QFont font;
    QString cut;
    // Whether the glyphs are lighter than their ground, for a text that casts
    // a shadow: the shadow is not the text. Unset: whichever stands out.
    std::optional<bool> lighterInk;
};

QRect aligned(const QWidget* widget, Qt::Alignment alignment, QSize size, const QRect& area)
{
    return QStyle::alignedRect(widget->layoutDirection(), alignment, size, area);
}

QString cutProblem(QSize needed, QSize available, bool wrapped)
{
    if (needed.width() > available.width() + 1)
        return QStringLiteral("%1 cut at the right: needs %2 px, has %3")
            .arg(wrapped ? QStringLiteral("word") : QStringLiteral("text"))
            .arg(needed.width())
            .arg(available.width());
    if (needed.height() > available.height() + 1)
        return QStringLiteral("line cut at the bottom: needs %1 px, has %2").arg(needed.height()).arg(available.height());
    return {};
}

std::optional<ShownText> labelText(const QLabel* label)
{
    if (label->text().trimmed().isEmpty())
        return std::nullopt;
    ShownText shown{oneLine(label->text()), {}, label->font(), {}};
    QRect area = label->contentsRect();
    area.adjust(label->margin(), label->margin(), -label->margin(), -label->margin());
    QSize needed;
    const bool rich = label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        if (label->wordWrap()) {
            document.setTextWidth(area.width());
            needed = QSize(static_cast<int>(std::ceil(document.idealWidth())), static_cast<int>(std::ceil(document.size().height())));
        } else {
            needed = document.size().toSize();
        }
    } else {
        const int flags = Qt::TextExpandTabs | (label->wordWrap() ? Qt::TextWordWrap : 0);
        needed = label->fontMetrics().boundingRect(QRect(0, 0, label->wordWrap() ? area.width() : 100000, 100000), flags, label->text()).size();
    }
    shown.box = aligned(label, label->alignment(), needed, area);
    shown.cut = cutProblem(needed, area.size(), label->wordWrap());
    return shown;
}

std::optional<ShownText> buttonText(const QAbstractButton* button)
{
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    if (text.trimmed().isEmpty())
        return std::nullopt;
    int width = button->fontMetrics().horizontalAdvance(text);
    if (!button->icon().isNull())
        width += button->iconSize().width() + 4;
    Qt::Alignment alignment = Qt::AlignCenter;
    if (qobject_cast<const QRadioButton*>(button) || qobject_cast<const QCheckBox*>(button)) {
        width += button->style()->pixelMetric(QStyle::PM_IndicatorWidth) + button->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    const QSize needed(width, button->fontMetrics().height());
    ShownText shown{oneLine(text), aligned(button, alignment, needed, button->rect()), button->font(), {}};
    shown.cut = cutProblem(needed, button->size(), false);
    return shown;
}

std::optional<ShownText> lineText(const QLineEdit* field)
{
    const QString text = field->echoMode() == QLineEdit::Normal ? field->text() : QString(field->text().size(), QChar(0x2022));
    const QString shownText = text.isEmpty() ? field->placeholderText() : text;
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    QRect area = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    area = area.marginsRemoved(field->textMargins());
    ShownText shown{oneLine(shownText), area, field->font(), {}};
    if (field->fontMetrics().height() > area.height() + 1)
        shown.cut = QStringLiteral("line cut at the bottom: a %1 px line in %2 px").arg(field->fontMetrics().height()).arg(area.height());
    if (shownText.isEmpty())
        shown.text.clear();
    return shown;
}

std::optional<ShownText> multiLineText(const QPlainTextEdit* field)
{
    const QString text = field->toPlainText().isEmpty() ? field->placeholderText() : field->toPlainText();
    const QRect area = field->viewport()->geometry();
    ShownText shown{oneLine(text), area, field->font(), {}};
    // The first line as the field lays it out, in the viewport's coordinates.
    const QRect firstLine = field->cursorRect(QTextCursor(field->document()));
    if (firstLine.bottom() >= area.height() + 1)
        shown.cut = QStringLiteral("line cut at the bottom: a %1 px line in a %2 px view").arg(firstLine.height()).arg(area.height());
    return shown;
}

std::optional<ShownText> paintedText(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const ButtonBase*>(widget)) {
        if (button->text().trimmed().isEmpty())
            return std::nullopt;
        QFont font = button->font();
        font.setPixelSize(button->look().labelPixelSize);
        const QFontMetrics metrics(font);
        const QSize needed(metrics.horizontalAdvance(button->text()), metrics.height());
        ShownText shown{oneLine(button->text()), aligned(button, Qt::AlignCenter, needed, button->rect()), font, {}};
        shown.cut = cutProblem(needed, button->size(), false);
        return shown;
    }
    if (const auto* label = qobject_cast<const panel::detail::ElidedLabel*>(widget)) {
        // Elided with "…" by design: only where it stands and how it reads count.
        if (label->text().trimmed().isEmpty())
            return std::nullopt;
        return ShownText{oneLine(label->text()), label->rect(), label->font(), {}};
    }
    if (const auto* view = qobject_cast<const GuideTextView*>(widget)) {
        if (view->text().trimmed().isEmpty())
            return std::nullopt;
        ShownText shown{oneLine(view->text()), view->rect(), view->font(), {}};
        // Its black shadow lies under light glyphs.
        shown.lighterInk = true;
        const int width = static_cast<int>(std::ceil(view->document().idealWidth()));
        const int height = view->hasHeightForWidth() ? view->heightForWidth(view->width()) : view->sizeHint().height();
        shown.cut = cutProblem({width, height}, view->size(), view->hasHeightForWidth());
        shown.box = QRect(0, 0, std::min(width, view->width()), std::min(height, view->height()));
        shown.box.setSize({width, height});
        return shown;
    }
    if (const auto* label = qobject_cast<const FadingLabel*>(widget)) {
        if (label->text().trimmed().isEmpty())
            return std::nullopt;
        return ShownText{oneLine(label->text()), label->rect(), label->font(), {}};
    }
    if (const auto* title = qobject_cast<const PageTitle*>(widget)) {
        if (title->text().trimmed().isEmpty())
            return std::nullopt;
        return ShownText{oneLine(title->text()), title->rect(), title->font(), {}};
    }
    return std::nullopt;
}

std::optional<ShownText> shownTextOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return labelText(label);
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return buttonText(button);
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return lineText(field);
    if (const auto* field = qobject_cast<const QPlainTextEdit*>(widget))
        return multiLineText(field);
    return paintedText(widget);
}

bool isTextField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

bool isInput(const QWidget* widget)
{
    if (isTextField(widget) || qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const ButtonBase*>(widget)
        || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSlider*>(widget))
        return true;
    // Rows and handles that are clicked or picked up show it by their pointer.
    if (!widget->testAttribute(Qt::WA_SetCursor))
        return false;
    const Qt::CursorShape shape = widget->cursor().shape();
    return shape == Qt::PointingHandCursor || shape == Qt::OpenHandCursor;
}

// The scroll area whose viewport `widget` is, if it is one.
const QAbstractScrollArea* scrollAreaOf(const QWidget* widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget ? area : nullptr;
}

// Whether a scroll bar can bring [start, start + length) (in the viewport's
// coordinates) into a view `view` long.
bool scrollReaches(const QScrollBar* bar, bool allowed, int start, int length, int view)
{
    if (start >= 0 && start + length <= view)
        return true;
    if (!allowed)
        return false;
    // In the content's coordinates; the bar's value is the content's offset.
    const int content = start + bar->value();
    // Taller than the view: every part of it can be scrolled through.
    if (length > view)
        return bar->minimum() <= content && bar->maximum() >= content + length - view;
    const int lowest = std::max(content + length - view, bar->minimum());
    const int highest = std::min(content, bar->maximum());
    return lowest <= highest;
}

// Why `box` (in `widget`'s coordinates) can't all be seen, or empty when it
// can: it lies in the window and every ancestor shows it, or scrolls it into view.
QString reachProblem(const QWidget* widget, const QWidget* window, QRect box)
{
    QRect rect = box;
    for (const QWidget* child = widget; child != window && child->parentWidget(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        rect.translate(child->pos());
        if (const QAbstractScrollArea* area = scrollAreaOf(parent)) {
            const QRect view = parent->rect();
            const bool across = scrollReaches(area->horizontalScrollBar(), area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff, rect.x(),
                rect.width(), view.width());
            const bool down = scrollReaches(area->verticalScrollBar(), area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff, rect.y(),
                rect.height(), view.height());
            if (!across || !down)
                return QStringLiteral("out of reach in the scroll area %1 (%2 of %3 px wide, %4 of %5 px high shown)")
                    .arg(nameOf(area))
                    .arg(rect.intersected(view).width())
                    .arg(rect.width())
                    .arg(rect.intersected(view).height())
                    .arg(rect.height());
            // Scrolled into view, it lies within the viewport; one longer
            // than the view is read by scrolling through it, a view at a time.
            rect.moveLeft(std::clamp(rect.x(), 0, std::max(0, view.width() - rect.width())));
            rect.moveTop(std::clamp(rect.y(), 0, std::max(0, view.height() - rect.height())));
            rect = rect.intersected(view);
            continue;
        }
        const QRect shown = rect.intersected(parent->rect());
        if (shown != rect)
            return QStringLiteral("cut by %1: %2 × %3 of %4 × %5 px shown")
                .arg(parent == window ? QStringLiteral("the window") : nameOf(parent))
                .arg(shown.width())
                .arg(shown.height())
                .arg(rect.width())
                .arg(rect.height());
    }
    return {};
}

// The part of `box` (in `widget`'s coordinates) that the window shows, in
// the window's coordinates.
QRect visiblePart(const QWidget* widget, const QWidget* window, const QRect& box)
{
    QRect rect = box.intersected(widget->rect());
    for (const QWidget* child = widget; child != window && child->parentWidget(); child = child->parentWidget()) {
        rect.translate(child->pos());
        rect = rect.intersected(child->parentWidget()->rect());
    }
    return rect;
}

// Whether `widget` is not on the screen on purpose: it, or a group that holds
// it, lies wholly outside its parent (a panel slid away, the other page of a
// carousel). The content of a scroll area is brought in by scrolling, so it
// counts as inside. A widget that shows in part, or that an ancestor clips
// away while no group is moved aside, is on the screen and must be reachable.
bool isSlidAway(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* child = widget; child != window && child->parentWidget(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        if (scrollAreaOf(parent))
            continue;
        if (!child->geometry().intersects(parent->rect()))
            return true;
    }
    return false;
}

// The colour most of the pixels of `region` have.
QRgb dominantColour(const QImage& image, const QRegion& region)
{
    QHash<QRgb, int> counts;
    for (const QRect& rect : region) {
        const QRect clipped = rect.intersected(image.rect());
        for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = clipped.left(); x <= clipped.right(); ++x)
                ++counts[line[x] | 0xFF000000u];
        }
    }
    QRgb best = 0xFF000000u;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return best;
}

QRgb dominantColour(const QImage& image, const QRect& area)
{
    return dominantColour(image, QRegion(area));
}

// The text's colour is the rendered pixel that stands out most from the
// ground: the glyphs' solid core, whatever anti-aliasing does at their edges.
// With `lighterInk` set, only pixels on the glyphs' side of the ground count.
QRgb textColour(const QImage& image, const QRect& area, QRgb ground, std::optional<bool> lighterInk)
{
    QRgb best = ground;
    double most = 1;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QRgb pixel = line[x] | 0xFF000000u;
            if (lighterInk && (luminance(pixel) > luminance(ground)) != *lighterInk)
                continue;
            const double ratio = contrastRatio(pixel, ground);
            if (ratio > most) {
                most = ratio;
                best = pixel;
            }
        }
    }
    return best;
}

// The box that shows a check box or radio button as one, in the widget's
// coordinates; none for other widgets.
std::optional<QRect> markBoxOf(const QWidget* widget)
{
    const auto styled = [widget](QStyle::SubElement element) {
        QStyleOptionButton option;
        option.initFrom(widget);
        option.rect = widget->rect();
        return widget->style()->subElementRect(element, &option, widget);
    };
    if (qobject_cast<const QCheckBox*>(widget))
        return styled(QStyle::SE_CheckBoxIndicator);
    if (qobject_cast<const QRadioButton*>(widget))
        return styled(QStyle::SE_RadioButtonIndicator);
    if (const auto* radio = qobject_cast<const RadioButton*>(widget))
        return radio->ringRect().toAlignedRect();
    return std::nullopt;
}

bool isEditableTextField(const QWidget* widget)
{
    if (qobject_cast<const QLineEdit*>(widget))
        return true;
    if (const auto* field = qobject_cast<const QPlainTextEdit*>(widget))
        return !field->isReadOnly();
    if (const auto* field = qobject_cast<const QTextEdit*>(widget))
        return !field->isReadOnly();
    return false;
}

// Why a control does not show where it is against its ground (WCAG 2.1
// non-text contrast, 3 : 1), or empty when it does. A check box or radio
// button: the pixel of its box that stands out most from the ground around
// the box. A text field: its outermost pixels (its border, or its fill where
// it has none) against the ground around it.
QString boundaryProblem(const QImage& image, const QWidget* widget, const QWidget* window)
{
    const bool field = isEditableTextField(widget);
    const std::optional<QRect> mark = field ? std::optional<QRect>(widget->rect()) : markBoxOf(widget);
    if (!mark || mark->width() < 3 || mark->height() < 3)
        return {};
    const QRect where = visiblePart(widget, window, *mark);
    // Measured only where all of it shows: a part scrolled away holds no edge.
    if (where.size() != mark->size())
        return {};
    const QRegion around = QRegion(where.adjusted(-3, -3, 3, 3)) - QRegion(where);
    const QRgb ground = dominantColour(image, around);
    const QRgb edge = field ? dominantColour(image, QRegion(where) - QRegion(where.adjusted(1, 1, -1, -1))) : textColour(image, where, ground, {});
    const double ratio = contrastRatio(edge, ground);
    if (ratio >= 3.0)
        return {};
    return QStringLiteral("boundary %1 : 1 (%2 on %3), needs 3.0 : 1").arg(ratio, 0, 'f', 2).arg(hex(edge), hex(ground));
}

bool isLargeText(const QFont& font)
{
    const QFontInfo info(font);
    return info.pixelSize() >= 24 || (info.weight() >= QFont::Bold && info.pixelSize() >= 19);
}

// The grounds of the system's light palette, which the dark design never shows.
QList<QRgb> lightGrounds()
{
    const QPalette palette = QApplication::style()->standardPalette();
    QList<QRgb> colours;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase, QPalette::Base}) {
        const QRgb colour = palette.color(role).rgb();
        if (luminance(colour) > 0.5 && !colours.contains(colour))
            colours << colour;
    }
    return colours;
}

// Whether `widget` fills its own ground (and so is what shows a light one).
bool paintsGround(const QWidget* widget)
{
    return widget->isWindow() || widget->autoFillBackground() || scrollAreaOf(widget)
        || (widget->testAttribute(Qt::WA_StyledBackground) && !widget->styleSheet().isEmpty());
}

// How many of the pixels where `widget`'s ground shows (not covered by a
// descendant with a ground of its own) have one of `colours`, sampled every
// second pixel each way, and how many were sampled.
std::pair<int, int> groundPixelsOf(const QImage& image, const QWidget* widget, const QWidget* window, const QList<QRgb>& colours)
{
    QRegion own(visiblePart(widget, window, widget->rect()));
    for (const QWidget* child : widget->findChildren<QWidget*>()) {
        if (child->isVisible() && !child->isWindow() && paintsGround(child))
            own -= QRect(child->mapTo(window, QPoint()), child->size());
    }
    int matching = 0;
    int sampled = 0;
    for (const QRect& rect : own) {
        const QRect clipped = rect.intersected(image.rect());
        for (int y = clipped.top(); y <= clipped.bottom(); y += 2) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = clipped.left(); x <= clipped.right(); x += 2) {
                ++sampled;
                if (colours.contains(line[x] | 0xFF000000u))
                    ++matching;
            }
        }
    }
    return {matching, sampled};
}

// Whether `cover`, lying over `input`, belongs to a panel, menu or shield
// that is open over the screen on purpose (a quarter of the window or more):
// what lies under it is not to be used until it closes.
bool isBarrier(const QWidget* cover, const QWidget* input, const QWidget* window)
{
    const int quarter = window->width() * window->height() / 4;
    for (const QWidget* up = cover; up && up != window && !up->isAncestorOf(input); up = up->parentWidget()) {
        if (up->width() * up->height() >= quarter)
            return true;
    }
    return false;
}

// Whether what shows at the centre of `widget`'s visible part is a barrier
// over it (the guide's dimmed ground, a shield): it is not to be read or used now.
bool isUnderBarrier(const QWidget* widget, const QWidget* window)
{
    const QRect shown = visiblePart(widget, window, widget->rect());
    if (shown.isEmpty())
        return false;
    const QWidget* hit = window->childAt(shown.center());
    if (!hit || hit == widget || widget->isAncestorOf(hit) || hit->isAncestorOf(widget))
        return false;
    return isBarrier(hit, widget, window);
}

void writeToGallery(const QImage& image, const QString& screen)
{
    const QString folder = qEnvironmentVariable("VELMORA_GALLERY_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QString file = screen;
    file.replace(QLatin1Char('/'), QLatin1Char('-'));
    image.save(QDir(folder).filePath(file + QStringLiteral(".png")));
}

// Every scroll bar of the window with its value, to put back after the
// audit scrolled inputs into view.
// A click may rebuild a view and so delete its scroll bars: they are guarded.
QList<std::pair<QPointer<QScrollBar>, int>> scrollPositions(QWidget* window)
{
    QList<std::pair<QPointer<QScrollBar>, int>> positions;
    for (QScrollBar* bar : window->findChildren<QScrollBar*>())
        positions.append({bar, bar->value()});
    return positions;
}

} // namespace

void scrollIntoView(QWidget* widget)
{
    // Innermost first, as a person scrolls: the whole widget, not only its
    // text cursor (which is all QScrollArea::ensureWidgetVisible shows of a field).
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        const QAbstractScrollArea* area = scrollAreaOf(up);
        if (!area)
            continue;
        const QRect rect(widget->mapTo(up, QPoint()), widget->size());
        const auto bring = [](QScrollBar* bar, int start, int length, int view) {
            if (start + length > view)
                bar->setValue(bar->value() + std::min(start, start + length - view));
            else if (start < 0)
                bar->setValue(bar->value() + start);
        };
        bring(area->verticalScrollBar(), rect.y(), rect.height(), up->height());
        bring(area->horizontalScrollBar(), rect.x(), rect.width(), up->width());
    }
    QApplication::processEvents();
}

double contrastRatio(QRgb first, QRgb second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QList<AuditFailure> ScreenAudit::check(QWidget* window, const QString& screen)
{
    QList<AuditFailure> failures;
    QApplication::processEvents();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    writeToGallery(image, screen);
    const QList<QRgb> light = lightGrounds();

    QList<QWidget*> widgets{window};
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isVisible() && !widget->isWindow() && widget->window() == window && !isInternal(widget))
            widgets << widget;
    }
    const auto fail = [&](const QWidget* widget, const QString& text, const QString& problem) {
        failures.append({screen, nameOf(widget), text, problem});
    };

    const OverlayHost* host = window->findChild<OverlayHost*>();
    QList<QWidget*> inputs;
    QSet<const QWidget*> unreachable;
    for (QWidget* widget : widgets) {
        // What lies under a modal dialog, or is not on the screen, is no one's to read or use.
        if (widget->size().isEmpty() || (host && !host->acceptsInput(widget)) || isSlidAway(widget, window) || isUnderBarrier(widget, window))
            continue;
        const std::optional<ShownText> shown = shownTextOf(widget);
        if (shown && !shown->text.isEmpty()) {
            if (!shown->cut.isEmpty())
                fail(widget, shown->text, shown->cut);
            const QRect box = shown->box.intersected(widget->rect());
            if (const QString problem = reachProblem(widget, window, box); !problem.isEmpty()) {
                fail(widget, shown->text, problem);
                unreachable.insert(widget);
            }
            const QRect where = visiblePart(widget, window, box);
            // Contrast only where the text is shown and the widget can be used.
            const auto* button = qobject_cast<const ButtonBase*>(widget);
            const bool enabled = widget->isEnabled() && (!button || button->isButtonEnabled());
            // A text that shows less than a line (scrolled to the edge of its
            // view) is read once scrolled in: what shows of it now holds no glyph.
            const int line = std::min(box.height(), QFontMetrics(shown->font).height());
            if (where.width() >= 3 && where.height() >= std::max(3, line) && enabled) {
                const QRgb ground = dominantColour(image, where.adjusted(-2, -2, 2, 2));
                const QRgb ink = textColour(image, where, ground, shown->lighterInk);
                const double ratio = contrastRatio(ink, ground);
                const double needed = isLargeText(shown->font) ? 3.0 : 4.5;
                if (ratio < needed)
                    fail(widget, shown->text,
                        QStringLiteral("contrast %1 : 1 (%2 on %3), needs %4 : 1")
                            .arg(ratio, 0, 'f', 2)
                            .arg(hex(ink), hex(ground))
                            .arg(needed, 0, 'f', 1));
            }
        }
        if (isInput(widget) && !widget->testAttribute(Qt::WA_TransparentForMouseEvents)) {
            // All of a control, not only its text: its outline and the place a click goes.
            if (!unreachable.contains(widget)) {
                if (const QString problem = reachProblem(widget, window, widget->rect()); !problem.isEmpty()) {
                    fail(widget, shown ? shown->text : QString(), problem);
                    unreachable.insert(widget);
                }
            }
            inputs << widget;
        }
        // A control that can't be used now needs no boundary.
        const auto* pressable = qobject_cast<const ButtonBase*>(widget);
        if (widget->isEnabled() && (!pressable || pressable->isButtonEnabled())) {
            if (const QString problem = boundaryProblem(image, widget, window); !problem.isEmpty())
                fail(widget, shown ? shown->text : QString(), problem);
        }
        if (widget->testAttribute(Qt::WA_TranslucentBackground) && !widget->isWindow()
            && !widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
            fail(widget, QString(), QStringLiteral("paints see-through over what lies under it (translucent background)"));
        if (!light.isEmpty() && paintsGround(widget)) {
            const auto [matching, sampled] = groundPixelsOf(image, widget, window, light);
            if (matching >= 40 && matching * 10 >= sampled * 3)
                fail(widget, shown ? shown->text : QString(),
                    QStringLiteral("light system ground %1 over %2 % of its %3 px")
                        .arg(hex(light.first()))
                        .arg(matching * 100 / sampled)
                        .arg(sampled * 4));
        }
    }

    // Inputs last: the clicks scroll and focus, which the pictures above must not see.
    const QList<std::pair<QPointer<QScrollBar>, int>> positions = scrollPositions(window);
    QPointer<QWidget> focused = QApplication::focusWidget();
    for (QWidget* input : inputs) {
        if (!input->isVisible() || !input->isEnabled() || unreachable.contains(input))
            continue;
        scrollIntoView(input);
        const QPoint centre = input->mapTo(window, input->rect().center());
        const QWidget* hit = window->childAt(centre);
        if (hit && hit != input && !input->isAncestorOf(hit) && isBarrier(hit, input, window))
            continue;
        if (hit != input && !input->isAncestorOf(hit)) {
            const std::optional<ShownText> shown = shownTextOf(input);
            fail(input, shown ? shown->text : QString(),
                QStringLiteral("covered at its centre by %1").arg(hit ? nameOf(hit) : QStringLiteral("nothing")));
            continue;
        }
        if (isTextField(input)) {
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
            QWidget* now = QApplication::focusWidget();
            if (now != input && !(now && now->focusProxy() == input) && input->focusProxy() != now) {
                const std::optional<ShownText> shown = shownTextOf(input);
                fail(input, shown ? shown->text : QString(), QStringLiteral("a click at its centre gives it no focus"));
            }
        }
    }
    // Every stop that Tab reaches in the dialog on top shows that it has the
    // focus: its pixels (and a ring's around it) change when it takes it.
    const OverlayHandle top = host ? host->topBlockingEntry() : OverlayHandle();
    if (QWidget* layer = top.isOpen() ? top.widget() : nullptr; layer && layer->isVisible()) {
        for (QWidget* stop : OverlayHost::tabStops(layer)) {
            if (unreachable.contains(stop) || isSlidAway(stop, window) || isUnderBarrier(stop, window))
                continue;
            scrollIntoView(stop);
            layer->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            const QRect around = QRect(stop->mapTo(window, QPoint()), stop->size()).adjusted(-3, -3, 3, 3).intersected(window->rect());
            const QImage unfocused = window->grab(around).toImage();
            stop->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            if (window->grab(around).toImage() == unfocused) {
                const std::optional<ShownText> shown = shownTextOf(stop);
                fail(stop, shown ? shown->text : QString(), QStringLiteral("ring: Tab stops here and nothing shows it"));
            }
        }
    }
    for (const auto& [bar, value] : positions) {
        if (bar)
            bar->setValue(value);
    }
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
    return failures;
}

bool ScreenAudit::isKnown(const AuditFailure& failure)
{
    return KnownAuditFailures::listed().holds(failure);
}

} // namespace panel::test
