#include "panel_app/modules/io/replacing_file.h"

#include "panel_app/utils/logger/logger.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace panel {

ReplacingFile::ReplacingFile(QString path)
    : m_path(std::move(path))
{
    const QFileInfo target(m_path);
    // Hidden, and not ending like the file it stands in for, so that no
    // listing of the folder takes it for one.
    m_temporary.setFileTemplate(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
}

bool ReplacingFile::failed(const QString& reason)
{
    m_error = reason;
    return false;
}

bool ReplacingFile::open()
{
    if (!m_temporary.open())
        return failed(m_temporary.errorString());
    // Readable as a file the program wrote with QSaveFile would be.
    m_temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

bool ReplacingFile::write(const QByteArray& bytes)
{
    if (m_temporary.write(bytes) != bytes.size())
        return failed(m_temporary.errorString());
    return true;
}

bool ReplacingFile::commit()
{
    if (!m_temporary.isOpen())
        return failed(m_error.isEmpty() ? QStringLiteral("the file was not opened") : m_error);
    // Flushed and synced before the rename: a full disk is told here, with
    // its reason, and a crash after the rename finds the whole file.
    if (!m_temporary.flush())
        return failed(m_temporary.errorString());
    if (::fsync(m_temporary.handle()) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    const QString temporaryPath = m_temporary.fileName();
    m_temporary.close();
    const QFileInfo entry(m_path);
    const QString linkTarget = entry.isSymLink() ? entry.symLinkTarget() : QString();
    // rename() replaces the entry itself, never the file a link points at.
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(m_path).constData()) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    m_temporary.setAutoRemove(false);
    if (!linkTarget.isNull())
        Log::warning(QStringLiteral("`%1` was a link to `%2`: the file written takes its place, the link's target is left as it was.")
                         .arg(m_path, linkTarget));
    return true;
}

} // namespace panel
