#pragma once

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

namespace panel {

// The content of a guide card as data: what the card says, apart from how
// the guide's text builders draw it.
struct CardSpan {
    enum class Style { plain, emphasis, tip, underline };
    Style style = Style::plain;
    QString text;

    bool operator==(const CardSpan&) const = default;
};

// One inline piece of a card row: a plain text, or an icon of the program.
struct CardRowPiece {
    QString text;
    QString icon;                    // an SVG icon's name; empty for a text
    std::optional<QSize> iconSize;   // none: the icon's own size
    std::optional<QColor> iconColor; // none: the icon's own colours

    bool operator==(const CardRowPiece&) const = default;
};

// One line of a card: a rich text of spans, a plain text, or a row.
struct CardLine {
    enum class Kind { rich, text, row };
    Kind kind = Kind::text;
    QList<CardSpan> spans;
    QString text;
    QList<CardRowPiece> row;

    bool operator==(const CardLine&) const = default;
};

// A card's content: one rich text, or a column of lines aligned to the left.
struct CardContent {
    bool column = false;
    QList<CardLine> lines;

    // All the card's words in order, icons left out (for logs and tests).
    QString plainText() const;
    bool operator==(const CardContent&) const = default;
};

// Building blocks for the texts of the cards.
namespace CardText {

CardSpan p(const char16_t* text);
CardSpan em(const char16_t* text);
CardSpan tip(const char16_t* text);
CardSpan ul(const char16_t* text);
CardRowPiece t(const char16_t* text);
CardRowPiece icon(const char16_t* name, std::optional<QSize> size = std::nullopt, std::optional<QColor> color = std::nullopt);

// A rich card of these spans.
CardContent rich(QList<CardSpan> spans);
CardLine richLine(QList<CardSpan> spans);
CardLine text(const char16_t* text);
CardLine row(QList<CardRowPiece> pieces);
// An icon followed by a plain text.
CardLine iconRow(const char16_t* name, const char16_t* text);
CardContent column(QList<CardLine> lines);

} // namespace CardText

// The view of a card's content, drawn with the guide's text builders.
QWidget* buildCardContent(const CardContent& content);

} // namespace panel
