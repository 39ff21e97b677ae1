/*
 * Moves the chosen parts of one configuration into another and uses up the source. Devices go
 * first: a UUID that the target already holds gives the incoming device a new one, and the map
 * from old to new must be applied to the source's pages while they are still apart from the
 * target's, whose buttons go on naming the target's own device. The page objects are then handed
 * over, not copied, and the settings follow.
 */
#include "panel_app/app/template_merge.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/button/set_only_touch_button.h"
#include "panel_app/domain/button/single_device_touch_button.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/utils/logger/logger.h"

#include <QHash>
#include <QSet>

namespace panel {

namespace {

using UuidMap = QHash<QString, QString>;

// A UUID that is not in the map stays as it is: its device did not clash, or the template has no
// such device.
void rename(std::optional<QString>& device, const UuidMap& renamed)
{
    if (!device)
        return;
    const auto it = renamed.constFind(*device);
    if (it != renamed.cend())
        device = *it;
}

// Renames the device references of buttons. Each button is visited once: a
// member entry that is the page's own cell holds the same button, and an
// all-in-one button that holds itself must not loop.
class ReferenceRewriter {
public:
    // Keeps a reference to the map, which must outlive the rewriter. One rewriter serves all pages
    // of a merge, so the visited set also covers a button reached from two pages.
    explicit ReferenceRewriter(const UuidMap& renamed)
        : m_renamed(renamed)
    {
    }

    void rewrite(const QList<std::shared_ptr<TouchLayoutElement>>& elements)
    {
        for (const std::shared_ptr<TouchLayoutElement>& element : elements) {
            if (element)
                rewrite(element->button.get());
        }
    }

private:
    void rewrite(ITouchButton* button)
    {
        if (!button || m_visited.contains(button))
            return;
        // Marked before its members are visited; marking it afterwards would let a button that
        // holds itself recurse without end.
        m_visited.insert(button);
        if (auto* setOnly = dynamic_cast<SetOnlyTouchButton*>(button)) {
            for (std::optional<QString>& device : setOnly->devices)
                rename(device, m_renamed);
            for (std::optional<QString>& device : setOnly->pressDevices)
                rename(device, m_renamed);
        } else if (auto* single = dynamic_cast<SingleDeviceTouchButton*>(button)) {
            // Reached for every kind derived from SingleDeviceTouchButton, such as the get-only
            // and the set-and-get button.
            rename(single->device, m_renamed);
        } else if (auto* sink = dynamic_cast<SinkTouchButton*>(button)) {
            rename(sink->device, m_renamed);
        } else if (auto* allInOne = dynamic_cast<AllInOneTouchButton*>(button)) {
            // A member that no cell of its page matched on reading is a
            // record of its own, with device references of its own.
            rewrite(allInOne->touchLayoutElements);
        }
    }

    const UuidMap& m_renamed;
    QSet<const ITouchButton*> m_visited;
};

UuidMap takeOverDevices(TouchConfig& target, TouchConfig& source)
{
    // The clashes are collected first because the loop after this one removes and inserts entries,
    // which must not happen while the same container is iterated. With target {a} and source {a,
    // b}, `a` comes in as a copy `c`: the map is {a → c} and the target ends with a, b and c.
    QStringList clashing;
    for (const auto& [uuid, device] : source.devices) {
        if (target.devices.contains(uuid))
            clashing << uuid;
    }
    UuidMap renamed;
    for (const QString& uuid : clashing) {
        TouchDevice copy = source.devices.find(uuid)->copy();
        renamed.insert(uuid, copy.uuid);
        source.devices.remove(uuid);
        // Taken before the move: the order in which arguments are evaluated is not fixed, so
        // `copy.uuid` could otherwise be read after `copy` was moved from.
        const QString newUuid = copy.uuid;
        source.devices.insert(newUuid, std::move(copy));
    }
    for (const auto& [uuid, device] : source.devices)
        target.devices.insert(uuid, device);
    return renamed;
}

} // namespace

bool mergeTemplate(TouchConfig& target, TouchConfig& source, TemplateMergeChoice choice)
{
    // Merging a configuration into itself would append to the page list being iterated and then
    // clear it.
    if (!choice.any() || &target == &source)
        return false;

    if (choice.devices) {
        const UuidMap renamed = takeOverDevices(target, source);
        // When pages come without devices nothing is renamed, and their buttons keep the UUIDs
        // they were read with.
        if (choice.pages && !renamed.isEmpty()) {
            ReferenceRewriter rewriter(renamed);
            for (const std::shared_ptr<TouchPage>& page : source.pages) {
                if (page && page->layout)
                    rewriter.rewrite(page->layout->elements);
            }
        }
    }

    if (choice.pages) {
        for (const std::shared_ptr<TouchPage>& page : source.pages)
            target.pages << page;
        // The page objects now sit in the target's list; emptying this one keeps the two
        // configurations from sharing them.
        source.pages.clear();
    }

    if (choice.settings) {
        target.theme = source.theme;
        target.network = source.network;
        target.background = source.background;
        target.logo = source.logo;
        target.stateRefreshInterval = source.stateRefreshInterval;
    }

    Log::info(QStringLiteral("Merged a template into the configuration (devices: %1, pages: %2, settings: %3).")
                  .arg(choice.devices ? QStringLiteral("yes") : QStringLiteral("no"), choice.pages ? QStringLiteral("yes") : QStringLiteral("no"),
                      choice.settings ? QStringLiteral("yes") : QStringLiteral("no")));
    return true;
}

} // namespace panel
