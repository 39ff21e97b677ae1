/*
 * Builds the texts by which log lines name a touch button: its identity hash, kind and name.
 * describe() puts them together afresh on each call with the enum's own name, while commandTag()
 * uses the class name and keeps the finished text per button address. name() reads the name from
 * the concrete button class and gives an empty text for a button that is none of the classes it
 * tries.
 */
#include "panel_app/views/home/button_log_text.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/single_device_touch_button.h"
#include "panel_app/domain/button/source_and_sink_touch_button.h"
#include "panel_app/utils/helper/identity_hash.h"

#include <QHash>

namespace panel::ButtonLogText {

QString hashCode(const void* object)
{
    return identityHashText(object);
}

QString className(const ITouchButton& button)
{
    switch (button.type()) {
    case TouchButtonType::setOnly:
        return QStringLiteral("SetOnlyTouchButton");
    case TouchButtonType::getOnly:
        return QStringLiteral("GetOnlyTouchButton");
    case TouchButtonType::setAndGet:
        return QStringLiteral("SetAndGetTouchButton");
    case TouchButtonType::source:
        return QStringLiteral("SourceTouchButton");
    case TouchButtonType::sink:
        return QStringLiteral("SinkTouchButton");
    case TouchButtonType::allInOne:
        return QStringLiteral("AllInOneTouchButton");
    case TouchButtonType::sourceAndSink:
    case TouchButtonType::matrix:
        break;
    }
    return QStringLiteral("TouchButton");
}

QString typeText(const ITouchButton& button)
{
    return enumName(button.type());
}

QString name(const ITouchButton& button)
{
    if (const auto* setOnly = dynamic_cast<const SetOnlyTouchButton*>(&button))
        return setOnly->name;
    if (const auto* single = dynamic_cast<const SingleDeviceTouchButton*>(&button))
        return single->name;
    if (const auto* routed = dynamic_cast<const SourceAndSinkTouchButton*>(&button))
        return routed->name;
    if (const auto* allInOne = dynamic_cast<const AllInOneTouchButton*>(&button))
        return allInOne->name;
    return {};
}

QString describe(const ITouchButton& button)
{
    // The three texts go into one arg() call, so a "%1" inside a button's name is left as it is.
    return QStringLiteral("#%1(%2 | %3)").arg(hashCode(&button), typeText(button), name(button));
}

namespace {

QString builtCommandTag(const ITouchButton& button, const QString& name)
{
    const QString hash = hashCode(&button);
    const QString kind = className(button);
    QString tag;
    // The 8 is the fixed text: "[#" 2, "(" 1, " | " 3 and ")]" 2, so the appends need no second
    // allocation.
    tag.reserve(hash.size() + kind.size() + name.size() + 8);
    tag.append(QLatin1StringView("[#"))
        .append(hash)
        .append(QLatin1Char('('))
        .append(kind)
        .append(QLatin1StringView(" | "))
        .append(name)
        .append(QLatin1StringView(")]"));
    return tag;
}

} // namespace

// Every command of a press starts its lines with it: a button's tag is kept.
// The text follows the object's address, kind and name only, so an entry
// checked for the kind and the name is right even for a new button at a
// freed address.
QString commandTag(const ITouchButton& button, const QString& name)
{
    struct Known {
        TouchButtonType type;
        QString name;
        QString tag;
    };
    static QHash<const void*, Known> known;
    const TouchButtonType type = button.type();
    // A renamed button misses here, and the insert below then replaces its old entry under the
    // same address.
    if (const auto it = known.constFind(&button); it != known.cend() && it->type == type && it->name == name)
        return it->tag;
    // Entries of deleted buttons are not removed one by one; emptying the table at 4096 bounds it,
    // and a lost tag is only built again.
    if (known.size() >= 4096)
        known.clear();
    return known.insert(&button, Known{type, name, builtCommandTag(button, name)})->tag;
}

} // namespace panel::ButtonLogText
