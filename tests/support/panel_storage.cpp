/*
 * Lays out a panel's folders under a root and announces them through two environment variables,
 * reloading Settings after they change. The destructor unsets both and reloads once more. The
 * environment belongs to the whole process, so two live objects would overwrite each other's
 * folders.
 */
#include "support/panel_storage.h"

#include "panel_app/platform/settings.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>

namespace panel::test {

PanelStorage::PanelStorage(const QString& root, const QStringList& volumes)
    : m_dataDir(root + QStringLiteral("/support"))
    , m_internal(root + QStringLiteral("/storage/emulated/0"))
{
    EXPECT_FALSE(root.contains(QLatin1String("emulated")) || root.contains(QLatin1String("self"))) << root.toStdString();
    // Only the support directory is made here; put() makes storage folders as needed.
    QDir().mkpath(m_dataDir);
    QStringList folders{m_internal};
    for (const QString& name : volumes) {
        m_volumes << root + QStringLiteral("/storage/") + name;
        folders << m_volumes.last();
    }
    qputenv("VELMORA_DATA_DIR", m_dataDir.toUtf8());
    // Internal storage comes first: root "/t" gives "/t/storage/emulated/0:/t/storage/1A2B-3C4D"
    // with the default volume.
    qputenv("VELMORA_STORAGE_DIRS", folders.join(QLatin1Char(':')).toUtf8());
    Settings::reload();
}

PanelStorage::~PanelStorage()
{
    qunsetenv("VELMORA_DATA_DIR");
    qunsetenv("VELMORA_STORAGE_DIRS");
    Settings::reload();
}

void PanelStorage::put(const QString& path, const QByteArray& bytes, std::chrono::system_clock::time_point modified)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(path, bytes);
    // Comes last, because writing the file sets its time to now.
    setModified(path, modified);
}

void PanelStorage::setModified(const QString& path, std::chrono::system_clock::time_point modified)
{
    std::error_code error;
    std::filesystem::last_write_time(QFile::encodeName(path).toStdString(), std::chrono::file_clock::from_sys(modified), error);
    EXPECT_FALSE(error) << error.message();
}

} // namespace panel::test
