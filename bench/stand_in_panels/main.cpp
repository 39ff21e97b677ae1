// Stand-in panels for the site benchmarks, in a process of their own so
// that their work and memory are not the designer's: arguments are the
// count, the panel, designer and transfer ports. Prints "ready" once it
// listens and runs until killed.
#include "support/stand_in_panels.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5)
        return 2;
    panel::test::StandInPanels panels({.count = arguments.at(1).toInt(),
        .panelPort = static_cast<quint16>(arguments.at(2).toUInt()),
        .designerPort = static_cast<quint16>(arguments.at(3).toUInt()),
        .transferPort = static_cast<quint16>(arguments.at(4).toUInt())});
    if (!panels.isListening())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
