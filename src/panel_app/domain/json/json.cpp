#include "panel_app/domain/json/json.h"

namespace panel {

JsonReadError::JsonReadError(const QString& key, const QString& problem)
    : std::runtime_error((key.isEmpty() ? problem : QStringLiteral("\"%1\": %2").arg(key, problem)).toStdString())
    , m_key(key)
{
}

Json JsonText::parse(const QByteArray& text, int maxDepth)
{
    const Json::parser_callback_t limitDepth = [maxDepth](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) && depth >= maxDepth)
            throw JsonReadError(QString(), QStringLiteral("nested deeper than %1 levels.").arg(maxDepth));
        return true;
    };
    try {
        return Json::parse(text.constData(), text.constData() + text.size(), limitDepth);
    } catch (const Json::exception& e) {
        // Not only parse_error: a number beyond double's range is out_of_range.
        throw JsonReadError(QString(), QStringLiteral("not valid JSON (%1).").arg(QString::fromUtf8(e.what())));
    }
}

QByteArray JsonText::dump(const Json& value)
{
    // Invalid UTF-8 can't come from QString; replace rather than throw anyway.
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json bytesToJson(const QByteArray& bytes)
{
    Json list = Json::array();
    for (const char byte : bytes)
        list.push_back(static_cast<unsigned char>(byte));
    return list;
}

Json toJson(const OrderedMap<QString>& map)
{
    Json object = Json::object();
    for (const auto& [key, value] : map)
        object[key.toStdString()] = value.toStdString();
    return object;
}

} // namespace panel
