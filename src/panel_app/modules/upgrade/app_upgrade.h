#pragma once

#include "panel_app/modules/upgrade/apk_info.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

namespace panel {

// The panel's upgrade of its own program from a package (".apk") at the top
// level of a removable volume. Every failure is logged and ends the
// operation quietly; nothing here is shown to the user.
class AppUpgrade {
public:
    AppUpgrade() = delete;

    // The package files at the top level of the removable volumes (storage
    // folders whose path holds neither "emulated" nor "self"), each folder's
    // files by name.
    static QCoro::Task<QStringList> findApks();
    // The package of `packageName` with the highest version code above
    // `versionCode`, the first listed among equal codes; none when there is
    // none. A package whose facts can't be read is skipped with a warning.
    static QCoro::Task<std::optional<ApkInfo>> getNewestAvailableApk(QStringList files, QString packageName, qint64 versionCode);
    // Hands the package to the device's installer with the app lock off
    // (back on when the installation fails). Always false: the installation
    // goes on outside the program.
    static QCoro::Task<bool> upgrade(ApkInfo info);
};

} // namespace panel
