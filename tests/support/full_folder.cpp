/*
 * Lays a small tmpfs over a folder, which fill() then uses up. The constructor first gives the
 * calling thread a mount namespace of its own; if that or the mount fails, it keeps the reason and
 * m_mounted stays false, so the destructor unmounts nothing.
 */
#include "support/full_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>

namespace panel::test {

namespace {

// Once per thread: later mounts stay inside the private namespace.
QString privateMountsError()
{
    static const QString error = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace: ") + QString::fromLocal8Bit(std::strerror(errno));
        // A new namespace inherits shared mounts; unless these are made private, a mount made here
        // could spread outside.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("mounts can't be made private: ") + QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }();
    return error;
}

} // namespace

FullFolder::FullFolder(const QString& folder, const QString& size)
    : m_folder(folder)
{
    QDir().mkpath(folder);
    m_why = privateMountsError();
    if (!m_why.isEmpty())
        return;
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, QByteArray("size=" + size.toLatin1()).constData())
        != 0) {
        m_why = QStringLiteral("tmpfs can't be mounted: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

FullFolder::~FullFolder()
{
    // Detached, so that a file still open there doesn't make the unmount fail.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void FullFolder::fill() const
{
    QFile filler(m_folder + QStringLiteral("/.filler"));
    // Unbuffered, so that a full volume shows at once in write()'s result.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, '\0');
    while (filler.write(block) == block.size()) {}
    // What is left is smaller than a block.
    while (filler.write(block.constData(), 1) == 1) {}
}

} // namespace panel::test
