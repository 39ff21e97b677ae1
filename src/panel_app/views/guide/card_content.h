#pragma once

#include "panel_app/views/guide/guide_text.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

namespace panel {

// The content of a guide card as data, in the pieces of the guide's text
// builders: what the card says, apart from drawing it.

// One line of a card: a rich text of spans, a plain text, or a row.
struct CardLine {
    enum class Kind { rich, text, row };
    Kind kind = Kind::text;
    QList<GuideText::Span> spans;
    QString text;
    QList<GuideText::RowPiece> row;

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

GuideText::Span p(const char16_t* text);
GuideText::Span em(const char16_t* text);
GuideText::Span tip(const char16_t* text);
GuideText::Span ul(const char16_t* text);
GuideText::RowPiece t(const char16_t* text);
GuideText::RowPiece icon(const char16_t* name, std::optional<QSize> size = std::nullopt, std::optional<QColor> color = std::nullopt);

// A rich card of these spans.
CardContent rich(QList<GuideText::Span> spans);
CardLine richLine(QList<GuideText::Span> spans);
CardLine text(const char16_t* text);
CardLine row(QList<GuideText::RowPiece> pieces);
// An icon followed by a plain text.
CardLine iconRow(const char16_t* name, const char16_t* text);
CardContent column(QList<CardLine> lines);

} // namespace CardText

// The view of a card's content, drawn with the guide's text builders.
QWidget* buildCardContent(const CardContent& content);

} // namespace panel
