#pragma once

#include "panel_app/views/guide/guide_text_view.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

namespace panel {

// The builders that every text of the usage guide's cards is made of: plain
// texts and rich texts of spans in the card text style, rows of texts and
// the program's icons, and columns of those.
namespace GuideText {

// The card text style: "Segoe UI", 14 px, white at 80 % with a black shadow.
QFont font();
// The card texts' smallest size: a text too long for its card is set
// smaller, down to this, before its card scrolls it.
constexpr int smallestPixelSize = 11;
QColor color();

struct Span {
    enum class Kind { plain, emphasis, tip, underline }; // emphasis: white, bold
    QString text;
    Kind kind = Kind::plain;

    bool operator==(const Span&) const = default;
};

// A plain span.
Span p(const QString& text);
// A tip span: white at 54 %, italic.
Span tp(const QString& text);
// An underlined span: a wavy white-at-54 % underline; the text keeps the card's colour.
Span up(const QString& text);

// A plain text in the card text style, wrapping to its width.
GuideTextView* s(const QString& text);
// One rich text made of `spans`, wrapping to its width.
GuideTextView* rich(const QList<Span>& spans);

// A piece of a row: a text, or one of the program's SVG icons
// (at its own size unless one is given, tinted when a colour is given).
struct RowPiece {
    QString text;
    QString icon;
    std::optional<QSize> iconSize;
    std::optional<QColor> iconColor;

    bool operator==(const RowPiece&) const = default;
};
RowPiece text(const QString& text);
RowPiece icon(const QString& name, std::optional<QSize> size = std::nullopt, std::optional<QColor> color = std::nullopt);

// The pieces side by side in one text that wraps to its width, the icons
// inline and centred on the line, left-aligned, without added spaces.
QWidget* row(const QList<RowPiece>& pieces);
// An icon row: the icon at its own size, then the text.
QWidget* iconRow(const QString& iconName, const QString& text);
// The views one under the other, left-aligned; takes ownership of them.
QWidget* column(const QList<QWidget*>& views);

} // namespace GuideText

} // namespace panel
