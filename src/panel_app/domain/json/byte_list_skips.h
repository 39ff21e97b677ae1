#pragma once

#include "panel_app/domain/json/json_fwd.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <iterator>
#include <optional>
#include <vector>

namespace panel {

// The byte lists of a text found ahead of the parser: each list of plain
// integers 0 to 255 under a byte list key, read at a fraction of the cost
// of a token per number. The parser is led past them (it sees "[]"), and
// takes their bytes at the list's end.
struct ByteListSkips {
    using Bytes = Json::binary_t::container_type;
    struct Skip {
        const char* from; // just after the "["
        const char* to;   // the "]"
        Bytes bytes;
    };
    std::vector<Skip> skips;
    std::size_t next = 0;
    // The skip the parser was just led past, until its list's end takes it.
    std::optional<std::size_t> passed;
};

// Walks the text for the parser, stepping over the lists found ahead.
class SkippingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    SkippingIterator(const char* at, ByteListSkips* skips)
        : m_at(at)
        , m_skips(skips)
    {
        aimAtNextSkip();
    }
    reference operator*() const { return *m_at; }
    // The parser steps once per character: one comparison, the skips looked
    // up only at one.
    SkippingIterator& operator++()
    {
        if (++m_at == m_nextSkip) {
            m_at = m_skips->skips[m_skips->next].to;
            m_skips->passed = m_skips->next++;
            aimAtNextSkip();
        }
        return *this;
    }
    SkippingIterator operator++(int)
    {
        SkippingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const SkippingIterator& other) const { return m_at == other.m_at; }

private:
    void aimAtNextSkip() { m_nextSkip = m_skips && m_skips->next < m_skips->skips.size() ? m_skips->skips[m_skips->next].from : nullptr; }

    const char* m_at;
    ByteListSkips* m_skips;
    // Where the next list to step over starts; none past the last.
    const char* m_nextSkip = nullptr;
};

} // namespace panel
