/*
 * Builds guide cards as plain data and turns that data into widgets. The CardText helpers wrap
 * UTF-16 literals into spans and row pieces, these into lines, and the lines into a CardContent.
 * buildCardContent() then draws each line by its kind, while plainText() walks the same lines for
 * their words alone.
 */
#include "panel_app/views/guide/card_content.h"

#include "panel_app/views/guide/guide_text.h"
#include "panel_app/views/guide/guide_text_view.h"

#include <QStringList>

namespace panel {

QString CardContent::plainText() const
{
    QStringList words;
    for (const CardLine& line : lines) {
        // Only the field that belongs to the line's kind is read; whatever the other fields hold
        // is ignored.
        switch (line.kind) {
        case CardLine::Kind::rich:
            for (const GuideText::Span& span : line.spans)
                words << span.text;
            break;
        case CardLine::Kind::text:
            words << line.text;
            break;
        case CardLine::Kind::row:
            // An icon piece has an empty text, so it adds nothing to the result.
            for (const GuideText::RowPiece& piece : line.row)
                words << piece.text;
            break;
        }
    }
    // No separator is added, so spaces and line breaks must be in the pieces: "Button Name" and ":
    // The label" give "Button Name: The label".
    return words.join(QString());
}

namespace CardText {

namespace {
GuideText::Span span(GuideText::Span::Kind kind, const char16_t* text)
{
    return {.text = QString::fromUtf16(text), .kind = kind};
}
} // namespace

GuideText::Span p(const char16_t* text)
{
    return span(GuideText::Span::Kind::plain, text);
}

GuideText::Span em(const char16_t* text)
{
    return span(GuideText::Span::Kind::emphasis, text);
}

GuideText::Span tip(const char16_t* text)
{
    return span(GuideText::Span::Kind::tip, text);
}

GuideText::Span ul(const char16_t* text)
{
    return span(GuideText::Span::Kind::underline, text);
}

GuideText::RowPiece t(const char16_t* text)
{
    return {.text = QString::fromUtf16(text)};
}

// Size and colour are passed on as given; an absent one stays nullopt for the row builder to deal
// with.
GuideText::RowPiece icon(const char16_t* name, std::optional<QSize> size, std::optional<QColor> color)
{
    return {.icon = QString::fromUtf16(name), .iconSize = size, .iconColor = color};
}

// With column false and exactly one line, buildCardContent() returns the rich view without a
// column around it.
CardContent rich(QList<GuideText::Span> spans)
{
    return {.column = false, .lines = {richLine(std::move(spans))}};
}

CardLine richLine(QList<GuideText::Span> spans)
{
    return {.kind = CardLine::Kind::rich, .spans = std::move(spans)};
}

CardLine text(const char16_t* text)
{
    return {.kind = CardLine::Kind::text, .text = QString::fromUtf16(text)};
}

CardLine row(QList<GuideText::RowPiece> pieces)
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

QWidget* buildLine(const CardLine& line)
{
    switch (line.kind) {
    case CardLine::Kind::rich:
        return GuideText::rich(line.spans);
    case CardLine::Kind::row:
        return GuideText::row(line.row);
    // Plain text leaves the switch for the return below, which also gives the function a result
    // for a kind outside the list.
    case CardLine::Kind::text:
        break;
    }
    return GuideText::s(line.text);
}

} // namespace

QWidget* buildCardContent(const CardContent& content)
{
    // Both conditions count: a column of one line still goes through GuideText::column, as does a
    // content with no lines.
    if (!content.column && content.lines.size() == 1)
        return buildLine(content.lines.first());
    QList<QWidget*> views;
    for (const CardLine& line : content.lines)
        views << buildLine(line);
    return GuideText::column(views);
}

} // namespace panel
