#include "panel_app/views/guide/guide_text_view.h"

#include "panel_app/platform/ui/painted_effects.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QUrl>

#include <cmath>
#include <optional>
#include <utility>

namespace panel {

namespace {

constexpr QPointF shadowOffset{2, GuideTextView::shadowReach};
constexpr qreal shadowBlur = 2;
constexpr qreal underlineThickness = 2;
const QColor underlineColor(255, 255, 255, 138); // white at 54 %

// The same text with every glyph black: what the shadow is drawn from.
std::unique_ptr<QTextDocument> shadowOf(const QTextDocument& document)
{
    std::unique_ptr<QTextDocument> shadow(document.clone());
    QTextCursor cursor(shadow.get());
    cursor.select(QTextCursor::Document);
    QTextCharFormat black;
    black.setForeground(Qt::black);
    cursor.mergeCharFormat(black);
    // Inline icons cast no shadow: in the shadow they keep their room, clear.
    for (QTextBlock block = shadow->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            QImage clear(document.resource(QTextDocument::ImageResource, name).value<QImage>().size(), QImage::Format_ARGB32_Premultiplied);
            clear.fill(Qt::transparent);
            shadow->addResource(QTextDocument::ImageResource, name, clear);
        }
    }
    return shadow;
}

} // namespace

GuideTextView::GuideTextView(std::unique_ptr<QTextDocument> document, bool wrap, QWidget* parent)
    : QWidget(parent)
    , m_document(std::move(document))
    , m_wrap(wrap)
{
    m_document->setDocumentMargin(0);
    if (!m_wrap)
        m_document->setTextWidth(-1);
    m_shadow = shadowOf(*m_document);
    // Its own line breaks (see layOut) are no edits to undo.
    m_document->setUndoRedoEnabled(false);
    m_shadow->setUndoRedoEnabled(false);
    // A wrapped text's height follows its width: a fixed height would hold
    // the lines counted at some other width and cut the rest off.
    QSizePolicy policy(m_wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed, m_wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(m_wrap);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

GuideTextView::~GuideTextView() = default;

QString GuideTextView::text() const
{
    // Its inline icons are no words, and its line breaks are blanks.
    return m_document->toPlainText().remove(QChar::ObjectReplacementCharacter).replace(QChar::LineSeparator, QLatin1Char(' '));
}

void GuideTextView::setTextPixelSize(int size)
{
    QTextCharFormat sized;
    sized.setProperty(QTextFormat::FontPixelSize, size);
    for (QTextDocument* document : {m_document.get(), m_shadow.get()}) {
        QTextCursor cursor(document);
        cursor.select(QTextCursor::Document);
        cursor.mergeCharFormat(sized);
    }
    if (m_wrap)
        layOut(m_document->textWidth());
    updateGeometry();
}

void GuideTextView::setShadowRoom(bool room)
{
    m_shadowRoom = room;
    updateGeometry();
}

int GuideTextView::heightForWidth(int width) const
{
    if (!m_wrap)
        return sizeHint().height();
    // Measured at `width`, then laid out again at its own width, so that
    // painting never has to lay it out.
    const qreal own = m_document->textWidth();
    layOut(width);
    const int height = static_cast<int>(std::ceil(m_document->size().height() + (m_shadowRoom ? shadowOffset.y() : 0)));
    layOut(own);
    return height;
}

QSize GuideTextView::sizeHint() const
{
    if (m_wrap) {
        const int width = this->width() > 0 ? this->width() : 300;
        return {width, heightForWidth(width)};
    }
    const QSizeF natural = m_document->size();
    return {static_cast<int>(std::ceil(natural.width() + shadowOffset.x())),
        static_cast<int>(std::ceil(natural.height() + (m_shadowRoom ? shadowOffset.y() : 0)))};
}

QSize GuideTextView::minimumSizeHint() const
{
    // A wrapped text's height comes from heightForWidth at the width it is
    // given. A minimum measured at some other width (the last one, or a
    // guess before the first layout) would hold a scroll area open with
    // nothing to scroll.
    return m_wrap ? QSize(0, 0) : sizeHint();
}

void GuideTextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_wrap)
        layOut(width());
}

void GuideTextView::layOut(qreal width) const
{
    // Qt may break a line right after an inline icon, which leaves the
    // word it stands in ("Paste(", icon, "),") cut in two, its end alone on
    // the next line. Such a line breaks instead at the blank before the
    // word, made a line break of its own in both documents; the breaks made
    // for another width are blanks again first.
    const auto setAt = [this](int position, QChar character) {
        for (QTextDocument* document : {m_document.get(), m_shadow.get()}) {
            QTextCursor cursor(document);
            cursor.setPosition(position);
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            cursor.insertText(QString(character), cursor.charFormat());
        }
    };
    for (int position : std::exchange(m_breaks, {}))
        setAt(position, QLatin1Char(' '));
    m_document->setTextWidth(width);
    m_shadow->setTextWidth(width);
    if (width <= 0)
        return;
    for (int round = 0; round < 16; ++round) {
        std::optional<int> blank;
        for (QTextBlock block = m_document->begin(); block.isValid() && !blank; block = block.next()) {
            const QString text = block.text();
            const QTextLayout* layout = block.layout();
            for (int index = 1; layout && index < layout->lineCount() && !blank; ++index) {
                const int start = layout->lineAt(index).textStart();
                if (start <= 0 || text.at(start - 1) != QChar::ObjectReplacementCharacter || text.at(start).isSpace())
                    continue;
                const int from = layout->lineAt(index - 1).textStart();
                for (int at = start - 1; at > from && !blank; --at) {
                    if (text.at(at) == QLatin1Char(' '))
                        blank = block.position() + at;
                }
            }
        }
        if (!blank)
            return;
        setAt(*blank, QChar::LineSeparator);
        m_breaks << *blank;
        m_document->setTextWidth(width);
        m_shadow->setTextWidth(width);
    }
}

void GuideTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal opacity = Effects::effectiveOpacity(this);
    // A soft shadow: the black text at a few offsets around its place, each faint.
    const QPointF spread[] = {{0, 0}, {-0.7, 0}, {0.7, 0}, {0, -0.7}, {0, 0.7}};
    painter.setOpacity(opacity / (shadowBlur + 1));
    for (const QPointF& each : spread) {
        painter.save();
        painter.translate(shadowOffset + each * shadowBlur / 2);
        m_shadow->drawContents(&painter);
        painter.restore();
    }
    painter.setOpacity(opacity);
    m_document->drawContents(&painter);
    paintUnderlines(painter);
}

void GuideTextView::paintUnderlines(QPainter& painter) const
{
    QPen pen(underlineColor, underlineThickness);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        const QPointF origin = m_document->documentLayout()->blockBoundingRect(block).topLeft();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().boolProperty(underlineProperty))
                continue;
            const int from = fragment.position() - block.position();
            const int to = from + fragment.length();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int start = std::max(from, line.textStart());
                const int end = std::min(to, line.textStart() + line.textLength());
                if (start >= end)
                    continue;
                const qreal x1 = origin.x() + line.cursorToX(start);
                const qreal x2 = origin.x() + line.cursorToX(end);
                const qreal y = origin.y() + line.y() + line.ascent() + 3;
                // A wave of period 6 px and height 2 px under the span.
                QPainterPath wave(QPointF(x1, y));
                constexpr qreal half = 1.5;
                bool up = true;
                for (qreal x = x1; x < x2; x += half * 2) {
                    const qreal next = std::min(x + half * 2, x2);
                    wave.quadTo(QPointF((x + next) / 2, y + (up ? -2 : 2)), QPointF(next, y));
                    up = !up;
                }
                painter.drawPath(wave);
            }
        }
    }
}

} // namespace panel
