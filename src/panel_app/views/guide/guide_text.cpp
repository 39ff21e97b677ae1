/*
 * Builds the texts, rows and columns of the guide's cards. s() and rich() turn spans into a
 * document through build(), while row() fills one itself with texts and inline icons; each
 * document starts in cardDocument() and is then owned by the GuideTextView made from it. iconRow()
 * and column() arrange finished widgets in layouts instead. Character formats come from
 * formatOf(), so a kind of span looks the same wherever it is used.
 */
#include "panel_app/views/guide/guide_text.h"

#include "panel_app/views/components/icon/icon_view.h"
#include "panel_app/views/components/icon/ui_icon.h"
#include "panel_app/views/guide/guide_text_view.h"

#include <QHBoxLayout>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace panel::GuideText {

namespace {

const QColor white(255, 255, 255);
const QColor tipColor(255, 255, 255, 138); // white at 54 %

QTextCharFormat formatOf(Span::Kind kind)
{
    QTextCharFormat format;
    // Set before the switch, because setFont also writes weight and italic and would wipe out
    // those of a kind if it came later.
    format.setFont(font());
    format.setForeground(color());
    switch (kind) {
    case Span::Kind::plain:
        break;
    case Span::Kind::emphasis:
        format.setForeground(white);
        format.setFontWeight(QFont::Bold);
        break;
    case Span::Kind::tip:
        format.setForeground(tipColor);
        format.setFontItalic(true);
        break;
    case Span::Kind::underline:
        // Not Qt's own underline: GuideTextView looks for this property on each fragment and
        // paints the wave itself.
        format.setProperty(GuideTextView::underlineProperty, true);
        break;
    }
    return format;
}

// An empty card text in the card's font, its lines at their natural height.
std::unique_ptr<QTextDocument> cardDocument()
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(font());
    QTextCursor cursor(document.get());
    QTextBlockFormat block;
    block.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(formatOf(Span::Kind::plain));
    return document;
}

GuideTextView* build(const QList<Span>& spans, bool wrap)
{
    std::unique_ptr<QTextDocument> document = cardDocument();
    QTextCursor cursor(document.get());
    // Spans follow each other with nothing added between, so p("Tap ") and up("here") read "Tap
    // here"; blanks belong in the spans.
    for (const Span& span : spans)
        cursor.insertText(span.text, formatOf(span.kind));
    return new GuideTextView(std::move(document), wrap);
}

} // namespace

QFont font()
{
    QFont font(QStringLiteral("Segoe UI"));
    // Must be a pixel size: GuideCard::fitText counts down from font().pixelSize(), which is -1
    // for a font set in points, and its loop would then never run.
    font.setPixelSize(14);
    return font;
}

QColor color()
{
    return {255, 255, 255, 204}; // white at 80 %
}

Span p(const QString& text)
{
    return {text, Span::Kind::plain};
}

Span tp(const QString& text)
{
    return {text, Span::Kind::tip};
}

Span up(const QString& text)
{
    return {text, Span::Kind::underline};
}

GuideTextView* s(const QString& text)
{
    return build({p(text)}, true);
}

GuideTextView* rich(const QList<Span>& spans)
{
    return build(spans, true);
}

RowPiece text(const QString& text)
{
    return {.text = text};
}

RowPiece icon(const QString& name, std::optional<QSize> size, std::optional<QColor> color)
{
    return {.icon = name, .iconSize = size, .iconColor = color};
}

QWidget* row(const QList<RowPiece>& pieces)
{
    // One text with the icons inline, so that a row longer than its card
    // wraps as any text does instead of widening the card past its edge.
    std::unique_ptr<QTextDocument> document = cardDocument();
    QTextCursor cursor(document.get());
    for (qsizetype index = 0; index < pieces.size(); ++index) {
        const RowPiece& piece = pieces.at(index);
        // A piece with an icon name is an icon, and its text is then ignored.
        if (piece.icon.isEmpty()) {
            cursor.insertText(piece.text, formatOf(Span::Kind::plain));
            continue;
        }
        UiIcon::SvgOptions options{.color = piece.iconColor};
        if (piece.iconSize) {
            options.width = piece.iconSize->width();
            options.height = piece.iconSize->height();
        }
        // Serves only to render the icon; it is deleted at the end of the round, once its image is
        // in the document.
        const std::unique_ptr<IconView> icon(UiIcon::svg(piece.icon, options));
        // The index keeps names apart when one icon occurs twice in other sizes or colours: at
        // places 0 and 2 they end in ":0" and ":2". With one name the later image would replace
        // the earlier.
        const QString name = QStringLiteral("icon:%1:%2").arg(piece.icon).arg(index);
        // Stored as a QImage, the type GuideTextView reads back to size the clear image in its
        // shadow.
        document->addResource(QTextDocument::ImageResource, QUrl(name), icon->pixmap().toImage());
        QTextImageFormat image;
        image.setName(name);
        image.setWidth(icon->boxSize().width());
        image.setHeight(icon->boxSize().height());
        image.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        cursor.insertImage(image);
    }
    return new GuideTextView(std::move(document), true);
}

QWidget* iconRow(const QString& iconName, const QString& text)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(UiIcon::svg(iconName), 0, Qt::AlignVCenter);
    // The text takes the width left over and wraps beside the icon, whereas in row() the lines run
    // on beneath it.
    layout->addWidget(s(text), 1, Qt::AlignVCenter);
    return row;
}

QWidget* column(const QList<QWidget*>& views)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Null views are dropped first, so that the last entry is a real line: with {a, b, nullptr}, b
    // keeps its shadow room.
    QList<QWidget*> lines;
    for (QWidget* view : views) {
        if (view)
            lines << view;
    }
    for (QWidget* line : lines) {
        // Only the last line keeps room for its shadow below its glyphs:
        // between lines that room would only space them out and make the
        // card's text longer than it looks.
        if (auto* text = qobject_cast<GuideTextView*>(line); text && line != lines.last())
            text->setShadowRoom(false);
        layout->addWidget(line);
    }
    // Takes up spare height, so the lines stay together at the top.
    layout->addStretch(1);
    return column;
}

} // namespace panel::GuideText
