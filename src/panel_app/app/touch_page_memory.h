#pragma once

#include <QHash>

#include <memory>
#include <optional>

namespace panel {

class TouchPage;

// What a Slide Layout page view remembers of its carousels: the counts it
// was built with and the carousel pages last shown.
struct TouchPageEntry {
    int sourcePerCount = 0;
    int sinkPerCount = 0;
    int sourceListCount = 0;
    int sinkListCount = 0;
    int sourceIndex = 0;
    int sinkIndex = 0;

    bool operator==(const TouchPageEntry&) const = default;
};

// The program-wide memory of those entries, one per page object. The page
// is held weakly: a page that is gone (or a new page that happens to take
// its address) finds no entry.
class TouchPageMap {
public:
    std::optional<TouchPageEntry> find(const std::shared_ptr<TouchPage>& page) const
    {
        const auto it = m_entries.constFind(page.get());
        if (!page || it == m_entries.cend() || it->page.lock() != page)
            return std::nullopt;
        return it->entry;
    }
    void put(const std::shared_ptr<TouchPage>& page, const TouchPageEntry& entry)
    {
        if (page)
            m_entries.insert(page.get(), {page, entry});
    }
    // Changes the stored entry of `page`; nothing when it has none.
    template<typename Change>
    bool change(const std::shared_ptr<TouchPage>& page, Change&& change)
    {
        const auto it = m_entries.find(page.get());
        if (!page || it == m_entries.end() || it->page.lock() != page)
            return false;
        change(it->entry);
        return true;
    }
    void remove(const std::shared_ptr<TouchPage>& page) { m_entries.remove(page.get()); }
    void clear() { m_entries.clear(); }
    qsizetype size() const { return m_entries.size(); }

private:
    struct Slot {
        std::weak_ptr<TouchPage> page;
        TouchPageEntry entry;
    };
    QHash<const TouchPage*, Slot> m_entries;
};

} // namespace panel
