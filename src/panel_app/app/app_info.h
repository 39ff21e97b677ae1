#pragma once

#include <QString>

#include <functional>

namespace panel {

// The application's facts, shown by the debug tool and read at start
// (the name for the window title, the build number for the upgrade check,
// the storage path for every file the program keeps).
struct AppInfo {
    QString appName = QStringLiteral("Velmora Touch");
    QString version = QStringLiteral("0.0.0");
    QString buildNumber = QStringLiteral("0");
    QString storagePath;
    QString packageName;
    QString buildSignature;
    QString sdkVersion;
    QString system;
    QString localeName;
    QString localHostname;
    QString executableArguments;
    QString resolvedExecutable;
    QString script;
    QString compileMode;

    using Provider = std::function<AppInfo()>;

    // The facts from the current provider: the platform's unless a test replaced it.
    static AppInfo collect();
    // Replaces the provider; none puts the platform's back.
    static void setProvider(Provider provider);
    // The facts of this build and machine. The storage folder is created.
    static AppInfo fromPlatform();

    bool operator==(const AppInfo&) const = default;
};

} // namespace panel
