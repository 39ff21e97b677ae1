/*
 * Turns JSON text into Json trees and back, and byte arrays and text maps into Json values. Each
 * parse hands an ArrivingText to buildJsonTree, whose last argument decides whether a list under a
 * byte list key may become one binary value.
 */
#include "panel_app/domain/json/json.h"

#include "panel_app/domain/json/arriving_text.h"
#include "panel_app/domain/json/json_tree_builder.h"

namespace panel {

bool JsonText::isByteListKey(std::string_view key)
{
    return key == "bytes" || key == "imageBytes" || key == "backgroundImage" || key == "logo";
}

Json JsonText::parse(const QByteArray& text, Limits limits)
{
    ArrivingText whole(text);
    return buildJsonTree(whole, limits, false);
}

Json JsonText::parseWithByteLists(const QByteArray& text, Limits limits)
{
    ArrivingText whole(text);
    return buildJsonTree(whole, limits, true);
}

Json JsonText::parseWithByteLists(ArrivingText& text, Limits limits)
{
    return buildJsonTree(text, limits, true);
}

QByteArray JsonText::dump(const Json& value)
{
    // Invalid UTF-8 can't come from QString; replace rather than throw anyway.
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json bytesToJson(const QByteArray& bytes)
{
    Json list = Json::array();
    // Goes through unsigned char because plain char may be signed: the byte 0xFF has to be stored
    // as 255, not as -1, which optionalBytes refuses.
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
