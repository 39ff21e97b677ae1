/*
 * Moves or deletes one page in a list, in place, and works out which page to show after a
 * deletion. A request that names no page of the list leaves it untouched, and the result says so.
 */
#include "panel_app/views/home/page_list_editing.h"

#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"
#include "panel_app/utils/helper/identity_hash.h"
#include "panel_app/utils/logger/logger.h"

#include <algorithm>

namespace panel {

bool movePage(QList<std::shared_ptr<TouchPage>>& pages, qsizetype from, qsizetype to)
{
    if (from < 0 || from >= pages.size())
        return false;
    std::shared_ptr<TouchPage> moved = pages.takeAt(from);
    // The size is read after the removal: in a list of three, moving 0 to 5 clamps to 2, which
    // appends.
    pages.insert(std::clamp<qsizetype>(to, 0, pages.size()), std::move(moved));
    return true;
}

PageDeletion deletePage(QList<std::shared_ptr<TouchPage>>& pages, const std::shared_ptr<TouchPage>& page, const std::shared_ptr<TouchPage>& shown)
{
    const qsizetype index = page ? pages.indexOf(page) : -1;
    if (index < 0)
        return {.deleted = false, .pageToShow = shown};
    pages.removeAt(index);

    // If the shown page was the last of three, index 2 is cut to 1, the new last page.
    std::shared_ptr<TouchPage> next = shown;
    if (pages.isEmpty())
        next = nullptr;
    else if (!shown)
        next = pages.first();
    else if (shown == page)
        next = pages.value(std::min(index, pages.size() - 1));

    Log::info(QStringLiteral("The page `%1`(#%2) was deleted.").arg(page->tab ? page->tab->name : QString(), identityHashText(page.get())));
    return {.deleted = true, .pageToShow = std::move(next)};
}

} // namespace panel
