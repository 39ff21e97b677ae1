/*
 * Walks the pages in order and goes down into each all-in-one button right after visiting it,
 * before the next cell. One set of button addresses serves the whole walk, so a button that is
 * both a cell and a member, or is on two pages, is met once.
 */
#include "panel_app/domain/config/for_each_button.h"

#include "panel_app/domain/button/all_in_one_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"

#include <QSet>

namespace panel {

namespace {

void visitElements(const QList<std::shared_ptr<TouchLayoutElement>>& elements, QSet<const ITouchButton*>& visited,
    const std::function<void(ITouchButton&)>& visit)
{
    for (const std::shared_ptr<TouchLayoutElement>& element : elements) {
        ITouchButton* button = element ? element->button.get() : nullptr;
        if (!button || visited.contains(button))
            continue;
        visited.insert(button);
        // The loop is iterating over the list that holds this button's element, so the callback
        // may change the button but must not add or remove elements of that list.
        visit(*button);
        // An all-in-one button that holds itself must not loop: it is marked first.
        if (auto* allInOne = dynamic_cast<AllInOneTouchButton*>(button))
            visitElements(allInOne->touchLayoutElements, visited, visit);
    }
}

} // namespace

void forEachButton(const TouchConfig& config, const std::function<void(ITouchButton&)>& visit)
{
    QSet<const ITouchButton*> visited;
    for (const std::shared_ptr<TouchPage>& page : config.pages) {
        if (page && page->layout)
            visitElements(page->layout->elements, visited, visit);
    }
}

} // namespace panel
