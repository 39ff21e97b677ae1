/*
 * Turns the native answer about one package file into an ApkInfo, keeping an absent key, which
 * gets a default, apart from a value of the wrong type, which throws.
 */
#include "panel_app/modules/upgrade/apk_info.h"

#include "panel_app/plugin/plugin_errors.h"

namespace panel::detail {

namespace {

QString optionalText(const QVariantMap& answer, const QString& key)
{
    const QVariant value = answer.value(key);
    if (!value.isValid())
        return {};
    if (value.typeId() != QMetaType::QString)
        throw NativeAnswerTypeError(QStringLiteral("The package's \"%1\" is not a text.").arg(key));
    return value.toString();
}

qint64 optionalInteger(const QVariantMap& answer, const QString& key, qint64 fallback)
{
    const QVariant value = answer.value(key);
    if (!value.isValid())
        return fallback;
    // The type is checked before converting, because toLongLong would also accept a text such as
    // "12" or a fraction.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    default:
        throw NativeAnswerTypeError(QStringLiteral("The package's \"%1\" is not an integer.").arg(key));
    }
}

} // namespace

ApkInfo apkInfoFromAnswer(const QVariantMap& answer, const QString& file)
{
    // Called only for its type check: ApkInfo has no such field, but a value that isn't a text
    // must still throw.
    optionalText(answer, QStringLiteral("appName"));
    return ApkInfo{
        .versionName = optionalText(answer, QStringLiteral("versionName")),
        .versionCode = optionalInteger(answer, QStringLiteral("versionCode"), -1),
        .packageName = optionalText(answer, QStringLiteral("packageName")),
        .file = file,
    };
}

} // namespace panel::detail
