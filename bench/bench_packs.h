#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace panel {
class TouchConfig;
}

namespace panel::bench {

// A configuration of `pages` pages as a designer builds them: a named tab
// and nine set-only buttons on the 3 × 3 grid each, spread over five
// devices on 127.0.0.1 that nothing presses.
std::shared_ptr<TouchConfig> manyPages(int pages);
// The pages of the memory benchmark's configuration.
inline constexpr int memoryPages = 100;

// A panel's one page of twelve set & get buttons on the 4 × 3 grid, three on
// each of the devices at these ports of 127.0.0.1, every device with its
// keep-alive command and the page's state refreshed every `refreshSeconds`.
std::shared_ptr<TouchConfig> roomOfTwelve(const QList<quint16>& ports, int refreshSeconds);

// Writes `config` to `path` through the program's own pack code; the size
// of its JSON text in bytes.
qint64 writePack(const TouchConfig& config, const QString& path);

} // namespace panel::bench
