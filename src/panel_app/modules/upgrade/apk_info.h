#pragma once

#include <QString>
#include <QVariantMap>

namespace panel {

// The facts of one installation package file.
struct ApkInfo {
    QString versionName;
    qint64 versionCode = -1;
    QString packageName;
    QString file; // the package file's path

    bool operator==(const ApkInfo&) const = default;
};

namespace detail {
// From the native answer for `file`: absent keys give "", -1 and "". A key of
// another kind ("appName", "packageName" or "versionName" not a text,
// "versionCode" not an integer) throws NativeAnswerTypeError.
ApkInfo apkInfoFromAnswer(const QVariantMap& answer, const QString& file);
} // namespace detail

} // namespace panel
