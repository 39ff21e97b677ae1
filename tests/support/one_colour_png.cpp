/*
 * Makes one-colour squares as one-bit images and encodes images to PNG bytes in memory.
 */
#include "support/one_colour_png.h"

#include <QBuffer>
#include <QImageWriter>

namespace panel::test {

QByteArray oneColourPng(int side, QRgb colour)
{
    QImage image(side, side, QImage::Format_Mono);
    // Both palette entries hold the colour, so either bit value shows it.
    image.setColorTable({colour, colour});
    image.fill(0);
    return pngOf(image);
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(0); // the hardest compression
    writer.write(image);
    return bytes;
}

} // namespace panel::test
