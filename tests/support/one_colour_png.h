#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>

namespace panel::test {

// A square PNG of one colour at one bit a pixel, compressed hard: millions
// of pixels in a few KB, as a hostile file may announce them.
QByteArray oneColourPng(int side, QRgb colour);

// `image` as a PNG, compressed hard.
QByteArray pngOf(const QImage& image);

} // namespace panel::test
