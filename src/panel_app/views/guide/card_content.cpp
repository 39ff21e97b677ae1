#include "panel_app/views/guide/card_content.h"

#include "panel_app/views/guide/guide_text.h"
#include "panel_app/views/guide/guide_text_view.h"

#include <QStringList>

namespace panel {

QString CardContent::plainText() const
{
    QStringList words;
    for (const CardLine& line : lines) {
        switch (line.kind) {
        case CardLine::Kind::rich:
            for (const CardSpan& span : line.spans)
                words << span.text;
            break;
        case CardLine::Kind::text:
            words << line.text;
            break;
        case CardLine::Kind::row:
            for (const CardRowPiece& piece : line.row)
                words << piece.text;
            break;
        }
    }
    return words.join(QString());
}

namespace CardText {

namespace {
CardSpan span(CardSpan::Style style, const char16_t* text)
{
    return {.style = style, .text = QString::fromUtf16(text)};
}
} // namespace

CardSpan p(const char16_t* text)
{
    return span(CardSpan::Style::plain, text);
}

CardSpan em(const char16_t* text)
{
    return span(CardSpan::Style::emphasis, text);
}

CardSpan tip(const char16_t* text)
{
    return span(CardSpan::Style::tip, text);
}

CardSpan ul(const char16_t* text)
{
    return span(CardSpan::Style::underline, text);
}

CardRowPiece t(const char16_t* text)
{
    return {.text = QString::fromUtf16(text)};
}

CardRowPiece icon(const char16_t* name, std::optional<QSize> size, std::optional<QColor> color)
{
    return {.icon = QString::fromUtf16(name), .iconSize = size, .iconColor = color};
}

CardContent rich(QList<CardSpan> spans)
{
    return {.column = false, .lines = {richLine(std::move(spans))}};
}

CardLine richLine(QList<CardSpan> spans)
{
    return {.kind = CardLine::Kind::rich, .spans = std::move(spans)};
}

CardLine text(const char16_t* text)
{
    return {.kind = CardLine::Kind::text, .text = QString::fromUtf16(text)};
}

CardLine row(QList<CardRowPiece> pieces)
{
    return {.kind = CardLine::Kind::row, .row = std::move(pieces)};
}

CardLine iconRow(const char16_t* name, const char16_t* text)
{
    return row({icon(name), t(text)});
}

CardContent column(QList<CardLine> lines)
{
    return {.column = true, .lines = std::move(lines)};
}

} // namespace CardText

namespace {

GuideText::Span::Kind kindOf(CardSpan::Style style)
{
    switch (style) {
    case CardSpan::Style::emphasis:
        return GuideText::Span::Kind::emphasis;
    case CardSpan::Style::tip:
        return GuideText::Span::Kind::tip;
    case CardSpan::Style::underline:
        return GuideText::Span::Kind::underline;
    case CardSpan::Style::plain:
        break;
    }
    return GuideText::Span::Kind::plain;
}

QWidget* buildLine(const CardLine& line)
{
    switch (line.kind) {
    case CardLine::Kind::rich: {
        QList<GuideText::Span> spans;
        for (const CardSpan& span : line.spans)
            spans << GuideText::Span{.text = span.text, .kind = kindOf(span.style)};
        return GuideText::rich(spans);
    }
    case CardLine::Kind::row: {
        QList<GuideText::RowPiece> pieces;
        for (const CardRowPiece& piece : line.row) {
            pieces << (piece.icon.isEmpty() ? GuideText::text(piece.text)
                                            : GuideText::icon(piece.icon, piece.iconSize, piece.iconColor));
        }
        return GuideText::row(pieces);
    }
    case CardLine::Kind::text:
        break;
    }
    return GuideText::s(line.text);
}

} // namespace

QWidget* buildCardContent(const CardContent& content)
{
    if (!content.column && content.lines.size() == 1)
        return buildLine(content.lines.first());
    QList<QWidget*> views;
    for (const CardLine& line : content.lines)
        views << buildLine(line);
    return GuideText::column(views);
}

} // namespace panel
