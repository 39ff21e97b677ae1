/*
 * Works out how many pages and cells a list has, how large its cells are and which pages reopen.
 * The functions pass `perPage` through `shownPerCount` first, so they agree on a count from 1 to
 * 6.
 */
#include "panel_app/views/components/touch/matrix_list_metrics.h"

#include <algorithm>

namespace panel::MatrixListMetrics {

int shownPerCount(int perCount)
{
    return std::clamp(perCount, 1, 6);
}

int pageCount(int count, int perPage)
{
    perPage = shownPerCount(perPage);
    // Rounds up: 7 elements at 3 a page give (7 + 2) / 3 = 3 pages.
    return count <= 0 ? 0 : (count + perPage - 1) / perPage;
}

int cellsOnPage(int page, int count, int perPage)
{
    perPage = shownPerCount(perPage);
    const int pages = pageCount(count, perPage);
    if (page < 0 || page >= pages)
        return 0;
    if (page == pages - 1 && count % perPage != 0)
        return count % perPage;
    return perPage;
}

double cellSide(bool sink, double width, int perPage)
{
    perPage = shownPerCount(perPage);
    // Six cells with five gaps of 45 between them: a width of 825 gives a side of 100.
    if (!sink)
        return (width - 225) / 6;
    if (perPage >= 3)
        return (width - 45.0 * (perPage - 1)) / perPage;
    return (width - 90) / 3;
}

TouchPageEntry restore(const std::optional<TouchPageEntry>& stored, TouchPageEntry current)
{
    current.sourceIndex = 0;
    current.sinkIndex = 0;
    if (stored && stored->sinkListCount == current.sinkListCount && stored->sourceListCount == current.sourceListCount) {
        if (stored->sourcePerCount == current.sourcePerCount)
            current.sourceIndex = stored->sourceIndex;
        if (stored->sinkPerCount == current.sinkPerCount)
            current.sinkIndex = stored->sinkIndex;
    }
    return current;
}

} // namespace panel::MatrixListMetrics
