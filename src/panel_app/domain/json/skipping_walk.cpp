/*
 * Feeds the parser arriving text in stretches that end where the scan for byte lists has decided.
 * An iterator that meets its limit calls reachedEnd, which waits for more text, scans it and gives
 * the iterator a new limit and next skip. Iterators share the walk's arrived text and its place in
 * the skip list.
 */
#include "panel_app/domain/json/skipping_walk.h"

#include <algorithm>

namespace panel {

SkippingWalk::SkippingWalk(ArrivingText& text, ByteListSkips* skips)
    : m_text(text)
    , m_skips(skips)
{
    if (m_skips)
        m_scan.emplace(*m_skips);
    m_arrived = m_text.waitBeyond(0);
    if (m_scan)
        m_scan->more(m_arrived.data, m_arrived.data + m_arrived.size, m_arrived.whole);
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
        // The iterator keeps its pointer across this wait, so text already handed out must stay
        // where it is.
        m_arrived = m_text.waitBeyond(m_arrived.size);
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
