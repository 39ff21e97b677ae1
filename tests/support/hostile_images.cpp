/*
 * Builds image files byte by byte around a given PNG: compressed text chunks put inside it, an
 * icon directory put before it, or an SVG that refers to it. The helpers write integers in the
 * order each format needs, big-endian for PNG and little-endian for ICO. What dataReference
 * returns can be passed to svgWithImage to embed a picture inline.
 */
#include "support/hostile_images.h"

#include <QtEndian>

#include <array>

namespace panel::test {

namespace {

quint32 chunkCrc(const QByteArray& typeAndData)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            // Eight steps, lowest bit first: entry 128 shifts down to 1 in seven and becomes
            // 0xedb88320 in the eighth.
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320U ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    quint32 crc = 0xffffffffU;
    for (const char byte : typeAndData)
        crc = table[(crc ^ static_cast<quint8>(byte)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffU;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray littleEndian16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    // The checksum covers type and data; the length before them counts the data alone.
    const QByteArray typeAndData = type + data;
    return bigEndian(static_cast<quint32>(data.size())) + typeAndData + bigEndian(chunkCrc(typeAndData));
}

} // namespace

QByteArray pngWithTextChunks(const QByteArray& png, int count, qsizetype inflatedBytes)
{
    // qCompress gives a zlib stream behind four bytes of its own.
    const QByteArray compressed = qCompress(QByteArray(inflatedBytes, 'a'), 9).mid(4);
    // Signature (8) and header chunk (25).
    QByteArray result = png.left(33);
    // After the keyword come its ending zero and compression method 0, which means deflate.
    for (int i = 0; i < count; ++i)
        result += chunk("zTXt", QByteArray("Comment") + QByteArray(1, '\0') + QByteArray(1, '\0') + compressed);
    return result + png.mid(33);
}

QByteArray icoHolding(const QByteArray& png)
{
    constexpr int directoryBytes = 6 + 16;
    QByteArray ico = littleEndian16(0) + littleEndian16(1) + littleEndian16(1);
    // 0 × 0 means 256 × 256; no palette, one plane, 32 bits.
    ico += QByteArray(4, '\0') + littleEndian16(1) + littleEndian16(32);
    // The picture starts right behind the directory, at byte 6 + 16 = 22.
    ico += littleEndian32(static_cast<quint32>(png.size())) + littleEndian32(directoryBytes);
    return ico + png;
}

QByteArray svgWithImage(const QString& reference)
{
    // The reference goes in unescaped, so it must already be fit for a quoted attribute; base64
    // is.
    return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="8" height="8">)"
                          R"(<image x="0" y="0" width="8" height="8" xlink:href="%1"/></svg>)")
        .arg(reference)
        .toUtf8();
}

QString dataReference(const QByteArray& png)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace panel::test
