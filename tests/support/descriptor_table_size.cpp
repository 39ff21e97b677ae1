/*
 * Reads the size from Linux's /proc/self/status: "FDSize:" and a tab before 256 lose the
 * seven-character label, then the white space.
 */
#include "support/descriptor_table_size.h"

#include <QByteArray>
#include <QFile>

namespace panel::test {

long descriptorTableSize()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("FDSize:"))
            return line.mid(7).trimmed().toLong();
    }
    return -1;
}

} // namespace panel::test
