#include "panel_app/platform/core/console.h"

#include <QByteArray>

#include <cstdio>
#include <mutex>

namespace panel::Console {

namespace {
std::mutex& consoleMutex()
{
    static std::mutex m;
    return m;
}
} // namespace

void writeRaw(const QByteArray& bytes)
{
    std::lock_guard lock(consoleMutex());
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void writeLine(const QString& text)
{
    writeRaw(text.toUtf8() + '\n');
}

} // namespace panel::Console
