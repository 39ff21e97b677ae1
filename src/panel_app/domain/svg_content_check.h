#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace panel {

// What an SVG document (a configuration's icon, or a picture given as SVG)
// may ask of the renderer, checked before it is rendered. Qt's renderer
// opens whatever an <image> names, a FIFO that never answers or the panel's
// own files included, and lays out and paints every character and element
// it is given: an icon of 256 K characters of text froze the panel for
// seconds. A document that asks more draws nothing.
namespace SvgContentCheck {

// What one document may ask, measured where it is drawn, in processor
// instructions (checked, read and rendered at a cell's size): an element
// costs about 50 K, a character of coordinates about 350, one of text
// about 40 K, a byte of anything about 180, a style sheet about 1 K a
// character and its rules again against every element. An icon at every
// bound below costs about 11 M instructions, 2 to 4 ms.
// The characters of text a document may draw (of <text>, <tspan> and
// <textArea>, together): a label of a few words.
inline constexpr qsizetype maxTextCharacters = 32;
// Its elements: an icon of the program's own has at most 15, one of the
// usual icon sets one or a few paths.
inline constexpr qsizetype maxElements = 64;
// The characters of its shapes' coordinates ("d" of a path, "points" of a
// polygon or polyline, together): the outline of a detailed icon.
inline constexpr qsizetype maxShapeCharacters = 8 * 1024;
// Its whole text, in bytes, whatever it holds (comments, metadata, long
// attributes, inline images): room for an icon at the bounds above with a
// style sheet and its editor's metadata. It is measured before anything
// reads the document.
inline constexpr qsizetype maxBytes = 16 * 1024;
// The characters of its style sheets (<style>, together): the classes of
// an exported icon.
inline constexpr qsizetype maxStyleCharacters = 1024;
// A picture (the logo, a background) is one document drawn at a time, not
// a page of them: it may ask this many times what an icon may, room for a
// detailed drawing.
inline constexpr qsizetype pictureFactor = 64;

// Why the document is not drawn, or none when it may be. It draws only
// what it carries: a reference that leaves the document (a path, or any
// scheme but an inline "data:" image; "#id" stays inside) refuses it, and
// so do an external entity and a processing instruction (a style sheet's
// file). Its inline images are decoded under
// `maxPixels` together, like any picture of the configuration; a document
// whose `maxPixels` is more than an icon's is held to a picture's bounds.
std::optional<QString> refusal(const QByteArray& xml, qint64 maxPixels);

} // namespace SvgContentCheck

} // namespace panel
