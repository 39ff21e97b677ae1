#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace panel::test {

// The panel's folders under a temporary root, named like a device's: the
// support directory, the shared internal storage ".../storage/emulated/0"
// and removable volumes ".../storage/<id>". The environment settings point
// at them while the object lives. The root itself must name neither
// "emulated" nor "self", which the storage filters look for.
class PanelStorage {
public:
    // `volumes`: the removable volumes' names, in the platform's order.
    explicit PanelStorage(const QString& root, const QStringList& volumes = {QStringLiteral("1A2B-3C4D")});
    ~PanelStorage();
    PanelStorage(const PanelStorage&) = delete;
    PanelStorage& operator=(const PanelStorage&) = delete;

    QString dataDir() const { return m_dataDir; }
    QString internal() const { return m_internal; }
    QString volume(int index = 0) const { return m_volumes.at(index); }
    // The panel's current configuration file under the support directory.
    QString cacheFile() const { return m_dataDir + QStringLiteral("/cache/config.orvane"); }

    // Writes `bytes` to `path` (folders made) with that modification time.
    static void put(const QString& path, const QByteArray& bytes, std::chrono::system_clock::time_point modified);
    static void setModified(const QString& path, std::chrono::system_clock::time_point modified);

private:
    QString m_dataDir;
    QString m_internal;
    QStringList m_volumes;
};

} // namespace panel::test
