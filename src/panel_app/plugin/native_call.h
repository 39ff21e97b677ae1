#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace panel::detail {

// One call over the named channel. Throws NativeChannelError when the
// channel is missing or the native side fails.
QCoro::Task<std::optional<QVariant>> callNative(QString channel, QString method, QVariant argument = {});

// The answer as the method's kind; NativeAnswerTypeError otherwise.
bool answerAsBool(const std::optional<QVariant>& answer, const QString& method);
QString answerAsText(const std::optional<QVariant>& answer, const QString& method);
qint64 answerAsInteger(const std::optional<QVariant>& answer, const QString& method);
QVariantMap answerAsMap(const std::optional<QVariant>& answer, const QString& method);
std::optional<QVariantMap> answerAsOptionalMap(const std::optional<QVariant>& answer, const QString& method);

} // namespace panel::detail
