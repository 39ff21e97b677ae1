#pragma once

#include "panel_app/domain/json/arriving_text.h"
#include "panel_app/domain/json/byte_list_scanner.h"
#include "panel_app/domain/json/byte_list_skips.h"

#include <cstddef>
#include <iterator>
#include <optional>

namespace panel {

class SkippingIterator;

// A text as the parser walks it, while it arrives: as far as it has, past
// the byte lists found ahead, which the parser is led over.
class SkippingWalk {
public:
    // Without `skips`, no byte lists are looked for.
    SkippingWalk(ArrivingText& text, ByteListSkips* skips);
    SkippingWalk(const SkippingWalk&) = delete;
    SkippingWalk& operator=(const SkippingWalk&) = delete;

    SkippingIterator begin();
    static SkippingIterator end();

private:
    friend class SkippingIterator;
    // The iterator has come to its limit: waits for more text and the lists
    // in it, and leads it over a list that starts there. Whether the text
    // ends there. Throws ArrivingText::Restart.
    bool reachedEnd(const SkippingIterator& at);
    void stepOver(const SkippingIterator& at);
    // How far the text can be read with every list in it found.
    const char* limit() const;
    const char* nextSkip() const;

    ArrivingText& m_text;
    ByteListSkips* const m_skips;
    std::optional<ByteListScanner::Scan> m_scan;
    ArrivingText::Arrived m_arrived{};
};

// Walks the text for the parser, stepping over the lists found ahead.
class SkippingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // The end of the text.
    SkippingIterator() = default;

    reference operator*() const { return *m_at; }
    // The parser steps once per character: one comparison, the skips looked
    // up only at one.
    SkippingIterator& operator++()
    {
        if (++m_at == m_nextSkip)
            m_walk->stepOver(*this);
        return *this;
    }
    SkippingIterator operator++(int)
    {
        SkippingIterator before = *this;
        ++*this;
        return before;
    }
    // The parser compares with the end before each character: one
    // comparison until the text that has arrived is read, then a wait for
    // more, which may move this iterator over a list.
    bool operator==(const SkippingIterator& other) const
    {
        if (other.m_walk || !m_walk)
            return m_at == other.m_at;
        return m_at == m_limit && m_walk->reachedEnd(*this);
    }

private:
    friend class SkippingWalk;
    SkippingIterator(SkippingWalk* walk, const char* at, const char* limit, const char* nextSkip)
        : m_walk(walk)
        , m_at(at)
        , m_limit(limit)
        , m_nextSkip(nextSkip)
    {
    }

    SkippingWalk* m_walk = nullptr;
    // Moved by a comparison too: the parser holds its iterators as values.
    mutable const char* m_at = nullptr;
    mutable const char* m_limit = nullptr;
    // Where the next list to step over starts; none past the last found.
    mutable const char* m_nextSkip = nullptr;
};

inline void SkippingWalk::stepOver(const SkippingIterator& at)
{
    at.m_at = m_skips->skips[m_skips->next].to;
    m_skips->passed = m_skips->next++;
    at.m_nextSkip = nextSkip();
}

} // namespace panel
