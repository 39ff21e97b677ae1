#pragma once

#include <QList>

#include <memory>

namespace panel {

class TouchPage;

// Changes of a configuration's page list that need no dialog. The caller
// asks for confirmation first and runs them through the configuration's
// editPages, which tells the screens.

// Moves the page at `from` to index `to` of the list without it (clamped to
// the ends). False, changing nothing, when `from` is no index of the list.
bool movePage(QList<std::shared_ptr<TouchPage>>& pages, qsizetype from, qsizetype to);

struct PageDeletion {
    bool deleted = false;
    // The page to show afterwards: none when no page is left; the first page
    // when none was shown; the page that took the deleted one's place (or
    // the new last page) when the deleted one was shown; else the shown page.
    std::shared_ptr<TouchPage> pageToShow;
};

// Removes `page` from the list and logs it. `shown` is the page shown
// before. When the page is not in the list nothing changes and the shown
// page stays.
PageDeletion deletePage(QList<std::shared_ptr<TouchPage>>& pages, const std::shared_ptr<TouchPage>& page, const std::shared_ptr<TouchPage>& shown);

} // namespace panel
