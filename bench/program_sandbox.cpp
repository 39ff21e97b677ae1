/*
 * Builds the private folders and environment that a benchmarked child program starts in. The
 * constructor first makes the folders under the temporary root, then starts from the caller's
 * environment, drops its VELMORA_ variables and puts its own in. The folders go when the sandbox
 * is destroyed, so it must outlive the programs started with its environment.
 */
#include "bench/program_sandbox.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QUdpSocket>

namespace panel::bench {

namespace {

// A port nothing uses now, for both TCP and UDP.
quint16 freePort()
{
    // The system picks a free TCP port, and the listener still holds it while UDP tries the same
    // number. If UDP can't have it, another pass starts with a new pair of sockets.
    for (;;) {
        QTcpServer tcp;
        tcp.listen(QHostAddress::Any, 0);
        QUdpSocket udp;
        if (udp.bind(QHostAddress::Any, tcp.serverPort()))
            return tcp.serverPort();
    }
}

} // namespace

ProgramSandbox::ProgramSandbox()
    : m_environment(QProcessEnvironment::systemEnvironment())
{
    const QString data = m_root.filePath(QStringLiteral("data"));
    m_storage = m_root.filePath(QStringLiteral("storage/emulated/0"));
    const QString runtime = m_root.filePath(QStringLiteral("runtime"));
    QDir().mkpath(data);
    QDir().mkpath(m_storage);
    QDir().mkpath(runtime);
    // The XDG specification asks for a runtime directory that only its owner can enter, read and
    // write.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // None of the caller's own program settings reach the programs measured.
    for (const QString& name : m_environment.keys()) {
        // This must come before the inserts below, which use the same prefix and would be removed
        // with the rest.
        if (name.startsWith(QLatin1String("VELMORA_")))
            m_environment.remove(name);
    }
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    m_environment.insert(QStringLiteral("VELMORA_DATA_DIR"), data);
    m_environment.insert(QStringLiteral("VELMORA_STORAGE_DIRS"), m_storage);
    m_environment.insert(QStringLiteral("VELMORA_PANEL_IP"), QStringLiteral("127.0.0.1"));
    m_environment.insert(QStringLiteral("VELMORA_BROADCAST"), QStringLiteral("127.0.0.1"));
    m_environment.insert(QStringLiteral("VELMORA_PANEL_UDP_PORT"), QString::number(freePort()));
    m_environment.insert(QStringLiteral("VELMORA_DESIGNER_UDP_PORT"), QString::number(freePort()));
    m_environment.insert(QStringLiteral("VELMORA_TRANSFER_PORT"), QString::number(freePort()));
}

} // namespace panel::bench
