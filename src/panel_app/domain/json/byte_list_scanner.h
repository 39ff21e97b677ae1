#pragma once

#include "panel_app/domain/json/byte_list_skips.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace panel::ByteListScanner {

// The byte lists of a text, found as it arrives: the lists under a byte
// list key that are plain integers 0 to 255 and nothing else, each read as
// far as it has arrived. Anything unusual (a sign, a fraction, a leading
// zero, an escape in the key) is left to the parser. Given the whole text
// at once, each list is read from its "[" to its first "]".
class Scan {
public:
    explicit Scan(ByteListSkips& found);
    // Scans on through the text from `text` up to `arrived`, `whole` when
    // that is all of it; `text` stays where it is from one call to the next.
    void more(const char* text, const char* arrived, bool whole);
    // Every list that starts before this place has been found.
    const char* decided() const { return m_decided; }

    // Where the lists are read before each is copied out at its own size: one
    // buffer for every list of a text, grown to the most the largest may hold,
    // never cleared (the reads write what they keep).
    class Buffer {
    public:
        std::uint8_t* data() { return m_data.get(); }
        std::size_t size() const { return m_size; }
        // Room for `size` bytes, the first `kept` of them kept.
        void grow(std::size_t size, std::size_t kept);

    private:
        std::unique_ptr<std::uint8_t[]> m_data;
        std::size_t m_size = 0;
    };

private:
    // Where the scan stands: between strings, in one, after a key (before
    // its ":", then before its value), or at a list's "[".
    enum class Stage { between, inString, afterKey, afterColon, atList };

    ByteListSkips& m_found;
    const bool m_windows;
    Buffer m_buffer;
    Stage m_stage = Stage::between;
    // Where the scan goes on; in a string, where its end is looked for next.
    const char* m_at = nullptr;
    const char* m_name = nullptr;
    // Just after the key's closing quote: the scan goes on there when the
    // key holds no byte list.
    const char* m_keyEnd = nullptr;
    // The first "]" after the list's "[", once known; none up to here.
    const char* m_close = nullptr;
    const char* m_noCloseBefore = nullptr;
    // In a list read as it arrives: where its next element starts, the
    // bytes read so far, and whether it waits to be read from its start.
    const char* m_list = nullptr;
    std::size_t m_listCount = 0;
    bool m_listUnsure = false;
    const char* m_decided = nullptr;
};

// Whether lists are read sixteen bytes at a time: where the processor can,
// unless the plain loop was chosen.
bool readsWindows();
// Has every list read by the plain loop, element by element (or again by
// windows where the processor can): the tests run both on one machine.
void choosePlainLoop(bool plain);

} // namespace panel::ByteListScanner
