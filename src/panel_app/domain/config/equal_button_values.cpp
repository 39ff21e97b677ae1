/*
 * Replaces equal texts and lists held by the buttons with the first one met, so that Qt's
 * reference counting keeps one block of memory behind them. shareEqualButtonValues walks the
 * pages, shareValuesIn goes down through the cells and the members of all-in-one buttons, and
 * shareValuesOf picks the fields by class. A single EqualValues serves the whole walk, since equal
 * values on different pages would not meet otherwise. Its sets find a value through Hash and Same,
 * which must agree: values that same() calls equal need the same hash.
 */
#include "panel_app/domain/config/equal_button_values.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/get_only_touch_button.h"
#include "panel_app/domain/button/set_and_get_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"

#include <QHashFunctions>
#include <QSet>

#include <algorithm>
#include <optional>
#include <type_traits>
#include <unordered_set>

namespace panel {

namespace {

// Equal here means interchangeable: a null text and an empty one compare
// equal in Qt but are not the same value.
bool same(const QString& a, const QString& b)
{
    return a.isNull() == b.isNull() && a == b;
}

bool same(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // Two absent texts are equal; an absent text and an empty one are not, so sharing never turns
    // one into the other.
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

bool same(int a, int b)
{
    return a == b;
}

size_t hashOf(const QString& text)
{
    return ::qHash(text);
}

size_t hashOf(const std::optional<QString>& text)
{
    // The constant for an absent text may collide with the hash of a real one; that costs a
    // comparison, and same() still tells them apart.
    return text ? ::qHash(*text) : 1;
}

size_t hashOf(int number)
{
    return ::qHash(number);
}

struct Hash {
    template<typename T>
    size_t operator()(const T& value) const
    {
        return hashOf(value);
    }
    // Overload resolution prefers this more specialized form for lists, QStringList included, and
    // the general one above takes single values.
    template<typename T>
    size_t operator()(const QList<T>& list) const
    {
        // The length is the seed and each step depends on the order: two items that hash to 5 and
        // 7 give (2 * 31 + 5) * 31 + 7 = 2084, and swapped they give another number.
        size_t hash = static_cast<size_t>(list.size());
        for (const T& item : list)
            hash = hash * 31 + hashOf(item);
        return hash;
    }
};

struct Same {
    template<typename T>
    bool operator()(const T& a, const T& b) const
    {
        return same(a, b);
    }
    template<typename T>
    bool operator()(const QList<T>& a, const QList<T>& b) const
    {
        // With both ends given, std::equal also returns false for lists of different lengths. The
        // items go through same() and not ==, so a list with a null text is not swapped for one
        // with an empty text.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const T& x, const T& y) { return same(x, y); });
    }
};

template<typename T>
using Seen = std::unordered_set<T, Hash, Same>;

// Remembers one representative of each value met. The sets hold implicitly shared copies, which
// keep the representatives alive until the walk is over and cost no second block of text.
class EqualValues {
public:
    void share(QString& text)
    {
        // Empty and null texts are left as they are and never enter the set.
        if (text.isEmpty())
            return;
        // The insert is lookup and registration in one: a new text becomes the representative, and
        // for a known one the set is unchanged and the caller's text is pointed at the stored
        // copy.
        const auto [found, added] = m_texts.insert(text);
        if (!added)
            text = *found;
    }
    void share(std::optional<QString>& text)
    {
        if (text)
            share(*text);
    }
    void share(QStringList& texts) { shareList(m_textLists, texts); }
    void share(QList<std::optional<QString>>& devices) { shareList(m_deviceLists, devices); }
    void share(QList<int>& numbers) { shareList(m_numberLists, numbers); }

private:
    template<typename T>
    void shareList(Seen<QList<T>>& seen, QList<T>& list)
    {
        // An empty list holds no memory of its own.
        if (list.isEmpty())
            return;
        // When an equal list is known, the whole list is taken over, along with its texts, so its
        // items need no pass of their own.
        if (const auto found = seen.find(list); found != seen.end()) {
            list = *found;
            return;
        }
        // A list met for the first time still shares its texts with others.
        if constexpr (!std::is_same_v<T, int>) {
            for (T& item : list)
                share(item);
        }
        // The list goes in after its items are shared. Writing to the items detaches the list, so
        // one inserted earlier would leave the set holding a separate block with the unshared
        // texts.
        seen.insert(list);
    }

    Seen<QString> m_texts;
    Seen<QStringList> m_textLists;
    Seen<QList<std::optional<QString>>> m_deviceLists;
    Seen<QList<int>> m_numberLists;
};

void shareValuesOf(ITouchButton& button, EqualValues& values)
{
    // The first class that matches ends the chain, so a class derived from another one tested here
    // would have to come before it.
    if (auto* setOnly = dynamic_cast<SetOnlyTouchButton*>(&button)) {
        values.share(setOnly->name);
        values.share(setOnly->surname);
        values.share(setOnly->devices);
        values.share(setOnly->commands);
        values.share(setOnly->delayTimes);
        values.share(setOnly->pressDevices);
        values.share(setOnly->pressCommands);
        values.share(setOnly->releaseCommands);
    } else if (auto* setAndGet = dynamic_cast<SetAndGetTouchButton*>(&button)) {
        values.share(setAndGet->device);
        values.share(setAndGet->name);
        values.share(setAndGet->setCommands);
        values.share(setAndGet->getCommand);
        values.share(setAndGet->expResponses);
        values.share(setAndGet->delayTimes);
    } else if (auto* getOnly = dynamic_cast<GetOnlyTouchButton*>(&button)) {
        values.share(getOnly->device);
        values.share(getOnly->name);
        values.share(getOnly->message);
        values.share(getOnly->commands);
    } else if (auto* sink = dynamic_cast<SinkTouchButton*>(&button)) {
        values.share(sink->device);
        values.share(sink->name);
        values.share(sink->getCommand);
        values.share(sink->expResponse);
        values.share(sink->setCommand);
        values.share(sink->setNullCommand);
    } else if (auto* source = dynamic_cast<SourceTouchButton*>(&button)) {
        values.share(source->name);
        values.share(source->value);
    } else if (auto* allInOne = dynamic_cast<AllInOneTouchButton*>(&button)) {
        // The member elements are not handled here; shareValuesIn goes down into them.
        values.share(allInOne->name);
        values.share(allInOne->surname);
        values.share(allInOne->delayTimes);
    }
}

// Unlike forEachButton, which remembers every button in a set that grows
// with the configuration, only all-in-one buttons are remembered, so that
// one holding itself ends; a button held in several places is shared
// twice, which changes nothing.
void shareValuesIn(const QList<std::shared_ptr<TouchLayoutElement>>& elements, EqualValues& values, QSet<const ITouchButton*>& opened)
{
    for (const std::shared_ptr<TouchLayoutElement>& element : elements) {
        ITouchButton* button = element ? element->button.get() : nullptr;
        if (!button)
            continue;
        auto* allInOne = dynamic_cast<AllInOneTouchButton*>(button);
        if (allInOne && opened.contains(allInOne))
            continue;
        shareValuesOf(*button, values);
        if (allInOne) {
            // Marked before the descent, so that meeting the same button again among its own
            // members stops there.
            opened.insert(allInOne);
            shareValuesIn(allInOne->touchLayoutElements, values, opened);
        }
    }
}

} // namespace

// The configuration is const, yet its buttons are changed: they are reached through shared
// pointers, and their values stay equal.
void shareEqualButtonValues(const TouchConfig& config)
{
    EqualValues values;
    QSet<const ITouchButton*> opened;
    for (const std::shared_ptr<TouchPage>& page : config.pages) {
        if (page && page->layout)
            shareValuesIn(page->layout->elements, values, opened);
    }
}

} // namespace panel
