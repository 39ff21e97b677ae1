/*
 * Gathers the facts about this build and machine into one AppInfo. A single process-wide slot
 * holds a replaceable provider; collect calls it, or falls back to fromPlatform when the slot is
 * empty. The fallback reads the executable path and arguments through QCoreApplication, so the
 * application object must exist first.
 */
#include "panel_app/app/app_info.h"

#include "panel_app/platform/core/build_info.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QSysInfo>
#include <QUrl>

namespace panel {

namespace {

AppInfo::Provider& provider()
{
    // Built on first use and handed out by reference, so what setProvider assigns is what collect
    // sees next.
    static AppInfo::Provider current;
    return current;
}

QString osName()
{
    switch (Platform::os()) {
    case OperatingSystem::linux:
        return QStringLiteral("linux");
    case OperatingSystem::macos:
        return QStringLiteral("macos");
    case OperatingSystem::windows:
        return QStringLiteral("windows");
    case OperatingSystem::android:
        return QStringLiteral("android");
    }
    // Reached only for a value outside the four cases above.
    return QSysInfo::kernelType();
}

} // namespace

AppInfo AppInfo::collect()
{
    return provider() ? provider()() : fromPlatform();
}

void AppInfo::setProvider(Provider newProvider)
{
    provider() = std::move(newProvider);
}

AppInfo AppInfo::fromPlatform()
{
    AppInfo info;
    const QString storage = QDir(Settings::current().dataDir).absolutePath();
    // Creates missing parent folders too; a folder that already exists counts as success.
    QDir().mkpath(storage);
    info.storagePath = storage;
    info.appName = BuildInfo::appName();
    info.version = BuildInfo::version();
    info.buildNumber = BuildInfo::buildNumber();
    info.packageName = BuildInfo::packageName();
    // Builds for this platform carry no signature.
    info.sdkVersion = QStringLiteral("Qt ") + QString::fromLatin1(qVersion());
    info.system = QStringLiteral("[") + osName() + QStringLiteral("] ") + QSysInfo::prettyProductName();
    info.localeName = QLocale::system().name();
    info.localHostname = QSysInfo::machineHostName();
    const QString executable = QCoreApplication::applicationFilePath();
    // Drops the program's own name: `app -a b` ends up as `[-a, b]`, and no arguments give `[]`.
    const QStringList flags = QCoreApplication::arguments().mid(1);
    info.executableArguments = QStringLiteral("[") + flags.join(QStringLiteral(", ")) + QStringLiteral("]");
    info.resolvedExecutable = executable;
    info.script = QUrl::fromLocalFile(executable).toString();
    info.compileMode = QStringLiteral("Release");
    return info;
}

} // namespace panel
