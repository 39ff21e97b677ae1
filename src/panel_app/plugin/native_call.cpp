/*
 * Carries one call to a named native channel and turns its loosely typed answer into the kind its
 * caller expects. callNative yields the raw answer, and the caller hands that to one of the
 * answerAs functions, which check the stored type before converting, because QVariant would
 * otherwise convert silently. Their mismatches end in wrongKind, which throws.
 */
#include "panel_app/plugin/native_call.h"

#include "panel_app/platform/native_channel.h"
#include "panel_app/plugin/plugin_errors.h"

namespace panel::detail {

namespace {

[[noreturn]] void wrongKind(const std::optional<QVariant>& answer, const QString& method, const char* expected)
{
    // No answer and an invalid QVariant read alike, as in "installApk answered none where a text
    // was expected."
    const QString got = !answer || !answer->isValid() ? QStringLiteral("none") : QString::fromLatin1(answer->typeName());
    throw NativeAnswerTypeError(QStringLiteral("%1 answered %2 where %3 was expected.").arg(method, got, QLatin1String(expected)));
}

bool isInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

QCoro::Task<std::optional<QVariant>> callNative(QString channel, QString method, QVariant argument)
{
    // The shared pointer stays in the coroutine's frame, so the channel lives until its answer has
    // arrived.
    const std::shared_ptr<NativeChannel> target = NativeChannels::find(channel);
    if (!target)
        throw NativeChannelError(QStringLiteral("No native channel %1 answers %2.").arg(channel, method));
    QCoro::Task<std::optional<QVariant>> calling = target->invoke(method, std::move(argument));
    co_return co_await std::move(calling);
}

bool answerAsBool(const std::optional<QVariant>& answer, const QString& method)
{
    // The type must match exactly: an integer 1 is refused, though toBool would turn it into true.
    if (!answer || answer->typeId() != QMetaType::Bool)
        wrongKind(answer, method, "a truth value");
    return answer->toBool();
}

QString answerAsText(const std::optional<QVariant>& answer, const QString& method)
{
    if (!answer || answer->typeId() != QMetaType::QString)
        wrongKind(answer, method, "a text");
    return answer->toString();
}

qint64 answerAsInteger(const std::optional<QVariant>& answer, const QString& method)
{
    if (!answer || !isInteger(*answer))
        wrongKind(answer, method, "an integer");
    return answer->toLongLong();
}

QVariantMap answerAsMap(const std::optional<QVariant>& answer, const QString& method)
{
    if (answer && answer->typeId() == QMetaType::QVariantMap)
        return answer->toMap();
    if (answer && answer->typeId() == QMetaType::QVariantHash) {
        // Copied into a map with text keys, like every map answer.
        QVariantMap map;
        const QVariantHash hash = answer->toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    // No return follows, since wrongKind is [[noreturn]].
    wrongKind(answer, method, "a map");
}

std::optional<QVariantMap> answerAsOptionalMap(const std::optional<QVariant>& answer, const QString& method)
{
    // Only an absent or invalid answer becomes none; a text, say, still throws through
    // answerAsMap.
    if (!answer || !answer->isValid())
        return std::nullopt;
    return answerAsMap(answer, method);
}

} // namespace panel::detail
