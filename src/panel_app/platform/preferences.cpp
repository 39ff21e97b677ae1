#include "panel_app/platform/preferences.h"

#include "panel_app/platform/settings.h"

#include <QDir>
#include <QSettings>

namespace panel::Preferences {

namespace {

QString statusText(QSettings::Status status)
{
    return status == QSettings::AccessError ? QStringLiteral("it can't be accessed") : QStringLiteral("its format is damaged");
}

} // namespace

QString path()
{
    return QDir(Settings::current().dataDir).absoluteFilePath(QStringLiteral("preferences.ini"));
}

std::optional<QString> getString(const QString& key)
{
    const QSettings store(path(), QSettings::IniFormat);
    if (store.status() != QSettings::NoError)
        throw PreferenceError(QStringLiteral("The preferences `%1` can't be read: %2.").arg(path(), statusText(store.status())));
    const QVariant value = store.value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void setString(const QString& key, const QString& value)
{
    QDir().mkpath(Settings::current().dataDir);
    QSettings store(path(), QSettings::IniFormat);
    store.setValue(key, value);
    store.sync();
    if (store.status() != QSettings::NoError)
        throw PreferenceError(QStringLiteral("The preference `%1` can't be stored in `%2`: %3.").arg(key, path(), statusText(store.status())));
}

} // namespace panel::Preferences
