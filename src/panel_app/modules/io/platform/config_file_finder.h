#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace panel {

class TouchConfig;

// The panel's choice of the configuration to run (ConfigIO.find): the newest
// pack at the top level of the storage folders, unless it is older than the
// copy already in the cache; the cache when the storage has none or can't be
// reached. The winner is loaded and then copied into the cache.
class ConfigFileFinder {
public:
    ConfigFileFinder() = delete;

    // `cacheFile`: the support directory + "/cache/config.orvane". Null when
    // no configuration is available. A pack that can't be read throws the
    // reader's error (PackError, JsonReadError, FileVersionError) and leaves
    // the cache and "cacheFileTime" as they were; a failing native service
    // throws its own error. A preference or cache copy that can't be read or
    // written (a full data folder) does not stop the loaded configuration:
    // it is returned, the first failure logged once, and "cacheFileTime" is
    // written only after a copy that was made. When the newest storage pack
    // can't be read but the cache can, the cache runs instead: the reason is
    // logged and handed to `onFallback`.
    static QCoro::Task<std::shared_ptr<TouchConfig>> find(QString cacheFile, std::function<void(const QString& reason)> onFallback = {});

    // Dates the pack just stored at `path` after every other that find
    // compares it with (the storage's packs, the cache's time), when one of
    // them is dated later than now: a clock that was once ahead left them
    // so, and the newest runs. None when done, else why not.
    static std::optional<QString> dateAsNewest(const QString& path, const QString& cacheFile);
};

} // namespace panel
