/*
 * Reads and writes whole files for tests; the checks are EXPECTs, so a failure is recorded and the
 * test goes on.
 */
#include "support/files.h"

#include <QFile>

#include <gtest/gtest.h>

namespace panel::test {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString() << ": " << file.errorString().toStdString();
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString() << ": " << file.errorString().toStdString();
    // A short write is a failure too.
    EXPECT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

} // namespace panel::test
