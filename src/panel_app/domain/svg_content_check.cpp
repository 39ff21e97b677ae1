/*
 * Walks an SVG document once, token by token, and answers with the first reason against drawing
 * it, or none. The size in bytes is checked before the reader exists; after that, running totals
 * of elements, text, coordinates, style characters and inline image pixels are compared with their
 * bounds as they grow, so a document over a bound is given up early. The small helpers decide what
 * a name or a reference is. The totals are locals of one call, so calls share no state.
 */
#include "panel_app/domain/svg_content_check.h"

#include "panel_app/domain/image_limits.h"
#include "panel_app/utils/logger/outside_text.h"

#include <QXmlStreamReader>

namespace panel::SvgContentCheck {

namespace {

// What a reference shows of itself in the log line: enough to find it.
constexpr qsizetype svgShownReference = 200;

// Without namespaces, as the renderer reads: "xlink:href" whether or not
// the prefix is declared.
QStringView svgLocalPart(QStringView qualified)
{
    // Without a colon lastIndexOf gives -1, so the cut starts at 0 and the whole name stays;
    // "xlink:href" has its colon at 5 and gives "href".
    return qualified.mid(qualified.lastIndexOf(u':') + 1);
}

bool isSvgStyleElement(QStringView qualified)
{
    return svgLocalPart(qualified) == u"style";
}

bool isSvgTextElement(QStringView qualified)
{
    const QStringView name = svgLocalPart(qualified);
    return name == u"text" || name == u"tspan" || name == u"textArea";
}

QString shownSvgText(QStringView reference)
{
    // Cut before escaping, so the 200 counts characters of the document; the escaped text can be
    // longer.
    return OutsideText::escaped(reference.left(svgShownReference).toString());
}

// The bytes of an inline image: "data:<type>;base64,<bytes>", as the
// renderer reads it (it takes what follows the last "base64,").
std::optional<QByteArray> svgInlineImage(QStringView reference)
{
    // No value and an empty value differ: none means the reference is not inline data and refuses
    // the document, empty means there is nothing to decode.
    if (!reference.startsWith(u"data:", Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype at = reference.lastIndexOf(u"base64,");
    if (at < 0)
        return QByteArray();
    // The 7 is the length of "base64,". Qt's default decoding skips characters outside the base64
    // alphabet, so line breaks within the data do no harm.
    return QByteArray::fromBase64(reference.mid(at + 7).toLatin1());
}

} // namespace

std::optional<QString> refusal(const QByteArray& xml, qint64 maxPixels)
{
    // A picture gets 64 times each bound: 64 elements become 4096, and 16 KiB become 1 MiB.
    const qsizetype factor = maxPixels > ImageLimits::maxIconPixels ? pictureFactor : 1;
    // Measured before anything reads it: reading costs what it holds.
    const qsizetype byteBound = maxBytes * factor;
    if (xml.size() > byteBound)
        return QStringLiteral("it is longer than the %1 bytes a drawing may have").arg(byteBound);
    QXmlStreamReader reader(xml);
    // With namespace processing on, an undeclared prefix would be an error and end the walk.
    reader.setNamespaceProcessing(false);
    qsizetype elements = 0;
    qsizetype textCharacters = 0;
    qsizetype shapeCharacters = 0;
    qsizetype styleCharacters = 0;
    int textDepth = 0;
    int styleDepth = 0;
    qint64 imagePixels = 0;
    const qsizetype elementBound = maxElements * factor;
    const qsizetype textBound = maxTextCharacters * factor;
    const qsizetype shapeBound = maxShapeCharacters * factor;
    const qsizetype styleBound = maxStyleCharacters * factor;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Entities declared with their value in the document pass; only one with a system or
            // public identifier refuses it.
            for (const QXmlStreamEntityDeclaration& entity : reader.entityDeclarations()) {
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    return QStringLiteral("its entity `%1` refers to `%2` outside it")
                        .arg(shownSvgText(entity.name()), shownSvgText(entity.systemId()));
            }
            break;
        case QXmlStreamReader::ProcessingInstruction:
            // The renderer opens the file an "xml-stylesheet" names, and
            // none other is one it reads.
            return QStringLiteral("it holds the processing instruction `%1`").arg(shownSvgText(reader.processingInstructionTarget()));
        case QXmlStreamReader::StartElement: {
            // Counted before the comparison, so an icon's 64th element passes and its 65th refuses
            // it.
            if (++elements > elementBound)
                return QStringLiteral("it has more than the %1 elements a drawing may have").arg(elementBound);
            if (isSvgTextElement(reader.qualifiedName()))
                ++textDepth;
            if (isSvgStyleElement(reader.qualifiedName()))
                ++styleDepth;
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                const QStringView name = svgLocalPart(attribute.qualifiedName());
                if (name == u"d" || name == u"points") {
                    shapeCharacters += attribute.value().size();
                    if (shapeCharacters > shapeBound)
                        return QStringLiteral("its shapes have more than the %1 characters of coordinates a drawing may have").arg(shapeBound);
                    continue;
                }
                if (name != u"href")
                    continue;
                // Trimmed first, since a leading space would hide the "#" or "data:" that the next
                // tests look for.
                const QStringView reference = QStringView(attribute.value()).trimmed();
                if (reference.startsWith(u'#'))
                    continue;
                const std::optional<QByteArray> image = svgInlineImage(reference);
                if (!image)
                    return QStringLiteral("it refers to `%1` outside itself").arg(shownSvgText(reference));
                if (image->isEmpty())
                    continue;
                // Each image gets only the pixels that earlier ones left: under a limit of
                // 1,000,000, a first image of 600 x 500 leaves 700,000 for the next.
                const ImageLimits::Decoded decoded = ImageLimits::decode(*image, maxPixels - imagePixels, {.svg = false});
                if (decoded.refusal)
                    return QStringLiteral("an image inside it is refused: %1").arg(*decoded.refusal);
                // Widened before multiplying, so the product is computed in 64 bits.
                imagePixels += static_cast<qint64>(decoded.image.width()) * decoded.image.height();
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // Depths rather than flags, because the elements nest: after the end of a <tspan>
            // within a <text> the depth is still 1, and the text that follows counts.
            if (isSvgTextElement(reader.qualifiedName()) && textDepth > 0)
                --textDepth;
            if (isSvgStyleElement(reader.qualifiedName()) && styleDepth > 0)
                --styleDepth;
            break;
        case QXmlStreamReader::Characters:
            // Text inside both a style and a text element counts towards both totals, and white
            // space counts like any other character.
            if (styleDepth > 0) {
                styleCharacters += reader.text().size();
                if (styleCharacters > styleBound)
                    return QStringLiteral("its style sheets have more than the %1 characters a drawing may have").arg(styleBound);
            }
            if (textDepth > 0) {
                textCharacters += reader.text().size();
                if (textCharacters > textBound)
                    return QStringLiteral("it has more than the %1 characters of text a drawing may have").arg(textBound);
            }
            break;
        default:
            break;
        }
    }
    // A document that merely ends too soon is not refused for that; what was read of it has passed
    // the checks above. Any other reader error refuses it.
    if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("it is not a readable SVG document (%1)").arg(shownSvgText(reader.errorString()));
    return std::nullopt;
}

} // namespace panel::SvgContentCheck
