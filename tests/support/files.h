#pragma once

#include <QByteArray>
#include <QString>

namespace panel::test {

// The whole content of a file; a test failure (and nothing) when it can't be read.
QByteArray readFile(const QString& path);
// Replaces a file's content; a test failure when it can't be written.
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace panel::test
