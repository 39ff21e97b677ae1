#pragma once

#include "panel_app/domain/json/json.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace panel {

// A configuration that can't be brought up to the current file version.
class FileVersionError : public std::runtime_error {
public:
    explicit FileVersionError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// One step of the upgrade of configuration JSON from an older file version.
// The steps work on the plain JSON tree and know only the keys they change;
// everything else passes through untouched.
class ConfigFileVersionConvertor {
public:
    static constexpr int newestVersion = 3;
    using VersionCallback = std::function<void(qint64 storedVersion)>;

    // Upgrades `map` in place to the newest version, one version at a time.
    // `onVersion` runs once, before the first step, and only when the stored
    // version isn't the newest; it stops the upgrade by throwing. Throws
    // FileVersionError (the map is then half upgraded and not to be used).
    static void upgradeToNewest(Json& map, const VersionCallback& onVersion);

    virtual ~ConfigFileVersionConvertor() = default;

    int targetVersion() const { return m_target; }
    // Upgrades `map` by exactly one version and sets its "fileVersion".
    virtual void call(Json& map) const = 0;

protected:
    ConfigFileVersionConvertor(int source, int target)
        : m_source(source)
        , m_target(target)
    {
    }
    // "Cannot upgrade the file version from <source> to <target>: <message>"
    FileVersionError exp(const QString& message) const;

private:
    int m_source;
    int m_target;
};

} // namespace panel
