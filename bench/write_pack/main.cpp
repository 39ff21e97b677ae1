// Writes the memory benchmark's configuration (bench_packs.h) as a pack to
// the path it is given: scripts/record_startup_functions.sh starts the
// panel with it, so that the start it records is one of a full site.
#include "bench/bench_packs.h"

#include "panel_app/domain/config/touch_config.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2)
        return 2;
    panel::bench::writePack(*panel::bench::manyPages(panel::bench::memoryPages), arguments.at(1));
    return 0;
}
