/*
 * Builds the texts by which log lines name a button, from its identity hash, its class or kind,
 * and its name. The describe without a name argument builds its text on each call, while
 * commandTag and the describe that takes a name look theirs up in a KnownTexts cache and build
 * only on a miss. Those caches live as long as the program and have no lock, so calls that use
 * them must not overlap on several threads.
 */
#include "panel_app/views/home/runtime/button_log_text.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/single_device_touch_button.h"
#include "panel_app/domain/button/source_and_sink_touch_button.h"
#include "panel_app/utils/helper/identity_hash.h"

#include <QHash>
#include <QStringBuilder>

#include <array>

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
    // These two kinds share the general name below. With no default label, a compiler can warn
    // when a new kind is left out here.
    case TouchButtonType::sourceAndSink:
    case TouchButtonType::matrix:
        break;
    }
    return QStringLiteral("TouchButton");
}

QString typeText(const ITouchButton& button)
{
    return typeText(button.type());
}

QString typeText(TouchButtonType type)
{
    // Every tap logs it: the texts are made once.
    static const std::array<QString, enumCount<TouchButtonType>()> texts = [] {
        std::array<QString, enumCount<TouchButtonType>()> made;
        // Each text is stored at its kind's enumIndex, the same index the lookup below uses, so
        // the order of enumValues does not matter.
        for (const TouchButtonType each : enumValues<TouchButtonType>())
            made[static_cast<std::size_t>(enumIndex(each))] = enumText(each);
        return made;
    }();
    return texts[static_cast<std::size_t>(enumIndex(type))];
}

// The name is a field of the concrete records, so the casts try them in turn and the first match
// gives it. A button of none of these classes has a null name, which leaves the name part of
// describe empty.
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
    // The arg call with several texts fills all markers in one pass, so a name that itself
    // contains "%1" stays as written.
    return QStringLiteral("#%1(%2 | %3)").arg(hashCode(&button), typeText(button), name(button));
}

namespace {

// The texts a button's lines start with, kept by the object's address. The
// texts follow the address, kind and name only, so an entry checked for the
// kind and the name is right even for a new button at a freed address.
class KnownTexts {
public:
    // `build` runs only on a miss and before get returns, so callers can pass a lambda that
    // captures their arguments by reference.
    template<typename Build>
    QString get(const ITouchButton& button, const QString& name, Build build)
    {
        const TouchButtonType type = button.type();
        if (const auto it = m_known.constFind(&button); it != m_known.cend() && it->type == type && it->name == name)
            return it->text;
        // Buttons that are gone leave their entries behind, so the cache is emptied once it holds
        // 4096 and fills again from the next misses. Texts already handed out are copies and stay
        // valid.
        if (m_known.size() >= 4096)
            m_known.clear();
        // Inserting under a known address replaces its entry, so a renamed button keeps one entry
        // with the new text.
        return m_known.insert(&button, Known{type, name, build()})->text;
    }

private:
    struct Known {
        TouchButtonType type;
        QString name;
        QString text;
    };
    // The address is only compared, never followed, so an entry may outlive its button.
    QHash<const void*, Known> m_known;
};

QString builtCommandTag(const ITouchButton& button, const QString& name)
{
    return QLatin1StringView("[#") % hashCode(&button) % QLatin1Char('(') % className(button) % QLatin1StringView(" | ") % name
        % QLatin1StringView(")]");
}

} // namespace

// Every command of a press starts its lines with it: a button's tag is kept.
QString commandTag(const ITouchButton& button, const QString& name)
{
    static KnownTexts known;
    return known.get(button, name, [&] { return builtCommandTag(button, name); });
}

QString describe(const ITouchButton& button, const QString& name)
{
    // This cache must stay apart from commandTag's: the same button and name would match there
    // too, but give the class in a tag instead of the kind.
    static KnownTexts known;
    return known.get(button, name, [&] { return QStringLiteral("#%1(%2 | %3)").arg(hashCode(&button), typeText(button), name); });
}

} // namespace panel::ButtonLogText
