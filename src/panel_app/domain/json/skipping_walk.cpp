#include "panel_app/domain/json/skipping_walk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace panel {

namespace {

// A list of pages of less text than this is read with the rest of the text.
constexpr std::ptrdiff_t longPageList = 128 * 1024;
constexpr int mostPagePieces = 4;

// The characters that shape a list: strings, containers and commas.
constexpr std::array<bool, 256> shaping = [] {
    std::array<bool, 256> table{};
    for (const char c : {'"', '[', ']', '{', '}', ','})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

struct ListShape {
    const char* close = nullptr;
    // The commas between its elements.
    std::vector<const char*> commas;
};

// The "]" of the list whose "[" is at `open`, and its commas, passing over
// strings and the byte lists found; none where the text ends first or a
// "}" closes it. It only says where to cut: the parser reads every piece,
// and a piece that is not whole elements fails its read.
std::optional<ListShape> listShape(const char* open, const char* end, const std::vector<ByteListSkips::Skip>& skips)
{
    ListShape shape;
    auto skip = std::upper_bound(skips.begin(), skips.end(), open, [](const char* at, const ByteListSkips::Skip& s) { return at < s.from; });
    int depth = 0;
    for (const char* p = open + 1;; ++p) {
        while (skip != skips.end() && skip->from < p)
            ++skip;
        const char* stop = skip != skips.end() ? std::min(skip->from, end) : end;
        while (p < stop && !shaping[static_cast<unsigned char>(*p)])
            ++p;
        if (p == end)
            return std::nullopt;
        // On to the byte list's "]".
        if (skip != skips.end() && p == skip->from)
            p = (skip++)->to;
        switch (*p) {
        case '"':
            for (const char* quote = p + 1;; quote = p + 1) {
                p = static_cast<const char*>(std::memchr(quote, '"', static_cast<std::size_t>(end - quote)));
                if (!p)
                    return std::nullopt;
                const char* escapes = p;
                while (escapes[-1] == '\\')
                    --escapes;
                if ((p - escapes) % 2 == 0)
                    break;
            }
            break;
        case '[':
        case '{':
            ++depth;
            break;
        case ']':
        case '}':
            if (depth == 0) {
                if (*p != ']')
                    return std::nullopt;
                shape.close = p;
                return shape;
            }
            --depth;
            break;
        default:
            if (depth == 0)
                shape.commas.push_back(p);
            break;
        }
    }
}

} // namespace

SkippingWalk::SkippingWalk(ArrivingText& text, ByteListSkips* skips, bool pieces)
    : m_text(&text)
    , m_skips(skips)
{
    if (m_skips)
        m_scan.emplace(*m_skips);
    m_arrived = m_text->waitBeyond(0);
    if (m_scan)
        m_scan->more(m_arrived.data, m_arrived.data + m_arrived.size, m_arrived.whole);
    if (pieces && m_skips && m_arrived.whole)
        findPieces();
}

SkippingWalk::SkippingWalk(const char* text, const char* end, ByteListSkips* skips)
    : m_text(nullptr)
    , m_skips(skips)
    , m_arrived{text, end - text, true}
{
}

// The first long list of pages is cut after commas near its quarters; its
// byte lists go with it, and the parser is led past it whole.
void SkippingWalk::findPieces()
{
    const char* end = m_arrived.data + m_arrived.size;
    for (const char* open : m_skips->pageLists) {
        const std::optional<ListShape> shape = listShape(open, end, m_skips->skips);
        if (!shape)
            return;
        if (shape->close - open < longPageList)
            continue;
        ByteListSkips::Pieces pieces{open, {}, {}};
        for (int i = 1; i < mostPagePieces; ++i) {
            const char* from = open + (shape->close - open) * i / mostPagePieces;
            const auto comma = std::lower_bound(shape->commas.begin(), shape->commas.end(), from);
            if (comma != shape->commas.end() && (pieces.ends.empty() || *comma > pieces.ends.back()))
                pieces.ends.push_back(*comma);
        }
        pieces.ends.push_back(shape->close);
        std::vector<ByteListSkips::Skip>& skips = m_skips->skips;
        const auto first
            = std::upper_bound(skips.begin(), skips.end(), open, [](const char* at, const ByteListSkips::Skip& s) { return at < s.from; });
        const auto last
            = std::upper_bound(first, skips.end(), shape->close, [](const char* at, const ByteListSkips::Skip& s) { return at < s.from; });
        pieces.skips.assign(std::make_move_iterator(first), std::make_move_iterator(last));
        const auto at = skips.erase(first, last);
        skips.insert(at, ByteListSkips::Skip{open + 1, shape->close, {}, true});
        m_skips->pieces = std::move(pieces);
        return;
    }
}

SkippingIterator SkippingWalk::begin()
{
    return {this, m_arrived.data, limit(), nextSkip()};
}

SkippingIterator SkippingWalk::end()
{
    return {};
}

bool SkippingWalk::reachedEnd(const SkippingIterator& at)
{
    for (;;) {
        if (at.m_at != at.m_limit)
            return false;
        if (m_arrived.whole)
            return true;
        m_arrived = m_text->waitBeyond(m_arrived.size);
        if (m_scan)
            m_scan->more(m_arrived.data, m_arrived.data + m_arrived.size, m_arrived.whole);
        at.m_limit = limit();
        at.m_nextSkip = nextSkip();
        // A list found just now may start where the iterator stands.
        if (at.m_at == at.m_nextSkip)
            stepOver(at);
    }
}

const char* SkippingWalk::limit() const
{
    const char* arrived = m_arrived.data + m_arrived.size;
    return m_scan ? std::min(m_scan->decided(), arrived) : arrived;
}

const char* SkippingWalk::nextSkip() const
{
    return m_skips && m_skips->next < m_skips->skips.size() ? m_skips->skips[m_skips->next].from : nullptr;
}

} // namespace panel
