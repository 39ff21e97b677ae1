/*
 * Walks a PNG by the length field of each chunk, leaving the data packed and the CRCs unchecked.
 * The size is read straight from fixed offsets in the first chunk, while the filtered copy goes
 * from chunk to chunk and keeps whole frames, so their CRCs stay valid. Both read big-endian
 * numbers through a helper that checks no bounds, so callers test the remaining size first.
 */
#include "panel_app/domain/png_chunks.h"

#include <QtEndian>

namespace panel::PngChunks {

namespace {

const QByteArray pngFileSignature("\x89PNG\r\n\x1a\n", 8);
// A chunk: its length (4 bytes), its type (4), its data, its CRC (4).
constexpr qsizetype pngChunkFrame = 12;
constexpr qsizetype pngHeaderDataLength = 13;
// The largest length the format allows.
constexpr quint32 pngMaxChunkLength = 0x7fffffffU;

quint32 pngBigEndianAt(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// Critical chunks have an upper-case first letter; of the ancillary ones
// only the transparency changes what is drawn.
bool isDrawnChunk(const char* type)
{
    // Bit 0x20 is what sets ASCII lower case apart: 'I' (0x49) lacks it and is critical, 't'
    // (0x74) has it and is ancillary.
    const bool critical = (type[0] & 0x20) == 0;
    return critical || QByteArray::fromRawData(type, 4) == "tRNS";
}

} // namespace

bool isPng(const QByteArray& bytes)
{
    return bytes.startsWith(pngFileSignature);
}

std::optional<QSize> headerSize(const QByteArray& bytes)
{
    const qsizetype start = pngFileSignature.size();
    // At least 8 + 12 + 13 = 33 bytes, which covers each offset read below.
    if (!isPng(bytes) || bytes.size() < start + pngChunkFrame + pngHeaderDataLength)
        return std::nullopt;
    if (pngBigEndianAt(bytes, start) != pngHeaderDataLength || bytes.mid(start + 4, 4) != "IHDR")
        return std::nullopt;
    const quint32 width = pngBigEndianAt(bytes, start + 8);
    const quint32 height = pngBigEndianAt(bytes, start + 12);
    if (width == 0 || height == 0 || width > pngMaxChunkLength || height > pngMaxChunkLength)
        return std::nullopt;
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

QByteArray drawnChunks(const QByteArray& bytes)
{
    if (!isPng(bytes))
        return bytes;
    QByteArray kept = pngFileSignature;
    kept.reserve(bytes.size());
    qsizetype at = pngFileSignature.size();
    while (bytes.size() - at >= pngChunkFrame) {
        const quint32 length = pngBigEndianAt(bytes, at);
        // The loop condition leaves at least a frame's 12 bytes, so the subtraction cannot go
        // negative, and no sum with an untrusted length can overflow.
        if (length > pngMaxChunkLength || static_cast<qint64>(length) > bytes.size() - at - pngChunkFrame)
            break;
        const qsizetype whole = pngChunkFrame + static_cast<qsizetype>(length);
        if (isDrawnChunk(bytes.constData() + at + 4))
            kept.append(bytes.constData() + at, whole);
        const bool end = bytes.mid(at + 4, 4) == "IEND";
        at += whole;
        if (end)
            break;
    }
    return kept;
}

} // namespace panel::PngChunks
