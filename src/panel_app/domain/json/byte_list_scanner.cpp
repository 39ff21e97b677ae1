#include "panel_app/domain/json/byte_list_scanner.h"

#include "panel_app/domain/json/byte_list_windows.h"
#include "panel_app/domain/json/json.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace panel::ByteListScanner {

namespace {

// Read by every scan, so that a choice holds for any thread's next one.
std::atomic<bool> plainLoopChosen{false};

bool isJsonSpace(char c)
{
    return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
}

bool isDigit(char c)
{
    return static_cast<unsigned char>(c - '0') <= 9;
}

// One element of a byte list at `p`: an integer 0 to 255 without a leading
// zero, `p` left on the character after it; none when it is no such integer.
std::optional<std::uint8_t> readByteElement(const char*& p)
{
    char c = *p;
    if (!isDigit(c))
        return std::nullopt;
    unsigned value = static_cast<unsigned>(c - '0');
    c = *++p;
    if (isDigit(c)) {
        if (value == 0)
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        c = *++p;
        if (isDigit(c)) {
            value = value * 10 + static_cast<unsigned>(c - '0');
            c = *++p;
            if (value > 255 || isDigit(c))
                return std::nullopt;
        }
    }
    return static_cast<std::uint8_t>(value);
}

// The integers 0 to 255 of the list whose "[" is at `at`; none unless it is
// nothing else up to its "]". A list of bytes holds no "]" before its own:
// the first one after `at` bounds the scan and stops every loop below
// without a test of the text's end. `close` keeps that "]" from one list to
// the next, so that lists that are not bytes never search the same text
// twice; every scan ends at the first character out of place.
std::optional<ByteListSkips::Skip> scanByteList(const char* at, const char* end, const char*& close, bool windows, Scan::Buffer& buffer)
{
    if (!close || close <= at) {
        close = static_cast<const char*>(std::memchr(at + 1, ']', static_cast<std::size_t>(end - at - 1)));
        if (!close)
            close = end;
    }
    if (close == end)
        return std::nullopt;
    // Every element but the last takes two characters at least; a window
    // writes a few bytes past its numbers.
    const std::size_t most = static_cast<std::size_t>(close - at) / 2 + 1 + 16;
    buffer.grow(std::min<std::size_t>(most, 4096), 0);
    std::uint8_t* out = buffer.data();
    std::uint8_t* limit = out + std::min(buffer.size(), most);
    // A list that outgrows the first room takes the most it can hold.
    const auto grow = [&buffer, &out, &limit, most] {
        const std::size_t count = static_cast<std::size_t>(out - buffer.data());
        buffer.grow(most, count);
        out = buffer.data() + count;
        limit = buffer.data() + most;
    };
    const char* p = at + 1;
    for (;;) {
        while (isJsonSpace(*p))
            ++p;
        if (windows) {
            if (limit - out < 16)
                grow();
            if (ByteListWindows::read(p, close, out, limit) == ByteListWindows::Read::refused)
                return std::nullopt;
        }
        const std::optional<std::uint8_t> value = readByteElement(p);
        if (!value)
            return std::nullopt;
        char c = *p;
        if (out == limit)
            grow();
        *out++ = *value;
        while (isJsonSpace(c))
            c = *++p;
        if (c == ',') {
            ++p;
            continue;
        }
        if (c != ']')
            return std::nullopt;
        break;
    }
    return ByteListSkips::Skip{at + 1, p, ByteListSkips::Bytes(buffer.data(), out)};
}

// How far a list read as it arrives has got.
enum class ReadOn { more, bytes, refused, unsure };

// Reads on in the list whose "[" is at `at`, from `p`, where an element
// starts, `count` bytes read so far: up to `to`, its first "]" when
// `closed`, else as far as every element before `to` is whole. Digits and
// commas alone, as saved lists are written, read as they would from the
// list's start; a space leaves the list `unsure`, to be read from its start
// once its "]" is in (where the windows stop decides how a space after a
// comma reads). Any other character refuses the list as that read would.
ReadOn readOn(const char* at, const char*& p, std::size_t& count, const char* to, bool closed, bool windows, Scan::Buffer& buffer)
{
    // Where every read below stops: the "]", or the last character before
    // `to` that is no digit. Four digits in a row are no byte.
    const char* last = closed ? to : nullptr;
    for (const char* c = to; !last && c > p && c > to - 4;) {
        if (!isDigit(*--c))
            last = c;
    }
    if (!last)
        return to - p >= 4 ? ReadOn::refused : ReadOn::more;
    const std::size_t most = static_cast<std::size_t>(to - at) / 2 + 1 + 16;
    buffer.grow(std::min<std::size_t>(most, 4096), count);
    std::uint8_t* out = buffer.data() + count;
    std::uint8_t* limit = buffer.data() + std::min(buffer.size(), most);
    const auto grow = [&buffer, &out, &limit, most] {
        const std::size_t kept = static_cast<std::size_t>(out - buffer.data());
        buffer.grow(most, kept);
        out = buffer.data() + kept;
        limit = buffer.data() + most;
    };
    const auto stop = [&](ReadOn how) {
        count = static_cast<std::size_t>(out - buffer.data());
        return how;
    };
    for (;;) {
        if (p > last)
            return stop(ReadOn::more);
        if (isJsonSpace(*p))
            return stop(ReadOn::unsure);
        if (windows) {
            if (limit - out < 16)
                grow();
            if (ByteListWindows::read(p, closed ? to : last + 1, out, limit) == ByteListWindows::Read::refused)
                return stop(ReadOn::refused);
            if (p > last)
                return stop(ReadOn::more);
        }
        char c = *p;
        if (isJsonSpace(c))
            return stop(ReadOn::unsure);
        const std::optional<std::uint8_t> value = readByteElement(p);
        if (!value)
            return stop(ReadOn::refused);
        c = *p;
        if (out == limit)
            grow();
        *out++ = *value;
        if (isJsonSpace(c))
            return stop(ReadOn::unsure);
        if (c == ',') {
            ++p;
            continue;
        }
        return stop(c == ']' ? ReadOn::bytes : ReadOn::refused);
    }
}

} // namespace

void Scan::Buffer::grow(std::size_t size, std::size_t kept)
{
    if (size <= m_size)
        return;
    std::unique_ptr<std::uint8_t[]> grown = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (kept > 0)
        std::memcpy(grown.get(), m_data.get(), kept);
    m_data = std::move(grown);
    m_size = size;
}

Scan::Scan(ByteListSkips& found)
    : m_found(found)
    , m_windows(readsWindows())
{
}

void Scan::more(const char* text, const char* arrived, bool whole)
{
    if (!m_at) {
        m_at = text;
        m_noCloseBefore = text;
    }
    const char* const end = arrived;
    for (;;) {
        switch (m_stage) {
        case Stage::between: {
            const char* quote = static_cast<const char*>(std::memchr(m_at, '"', static_cast<std::size_t>(end - m_at)));
            if (!quote) {
                m_at = end;
                m_decided = end;
                return;
            }
            m_name = quote + 1;
            m_at = m_name;
            m_stage = Stage::inString;
            break;
        }
        case Stage::inString: {
            // The string's end: the next quote after an even number of backslashes.
            const char* quote = nullptr;
            for (;;) {
                quote = static_cast<const char*>(std::memchr(m_at, '"', static_cast<std::size_t>(end - m_at)));
                if (!quote) {
                    m_at = end;
                    m_decided = end;
                    return;
                }
                const char* escapes = quote;
                while (escapes > m_name && escapes[-1] == '\\')
                    --escapes;
                if ((quote - escapes) % 2 == 0)
                    break;
                m_at = quote + 1;
            }
            const std::string_view key(m_name, static_cast<std::size_t>(quote - m_name));
            m_keyEnd = quote + 1;
            m_at = m_keyEnd;
            const bool escaped = key.find('\\') != std::string_view::npos;
            m_stage = !escaped && JsonText::isByteListKey(key) ? Stage::afterKey : Stage::between;
            break;
        }
        case Stage::afterKey:
        case Stage::afterColon: {
            while (m_at < end && isJsonSpace(*m_at))
                ++m_at;
            if (m_at == end && !whole) {
                m_decided = end;
                return;
            }
            const char expected = m_stage == Stage::afterKey ? ':' : '[';
            if (m_at == end || *m_at != expected) {
                m_at = m_keyEnd;
                m_stage = Stage::between;
            } else if (m_stage == Stage::afterKey) {
                ++m_at;
                m_stage = Stage::afterColon;
            } else {
                m_stage = Stage::atList;
            }
            break;
        }
        case Stage::atList: {
            // The first "]" after the "[" bounds the reads of the list.
            if (!m_close || m_close <= m_at) {
                const char* from = std::max(m_at + 1, m_noCloseBefore);
                m_close = static_cast<const char*>(std::memchr(from, ']', static_cast<std::size_t>(end - from)));
                if (!m_close) {
                    m_noCloseBefore = end;
                    if (whole)
                        m_close = end;
                }
            }
            if (!m_list) {
                m_list = m_at + 1;
                m_listCount = 0;
                m_listUnsure = false;
            }
            std::optional<ByteListSkips::Skip> skip;
            if (!m_close) {
                // Not all in: read on as far as it is.
                const ReadOn read = m_listUnsure ? ReadOn::unsure : readOn(m_at, m_list, m_listCount, end, false, m_windows, m_buffer);
                m_listUnsure = read == ReadOn::unsure;
                if (read != ReadOn::refused) {
                    m_decided = m_at + 1;
                    return;
                }
            } else if (m_list == m_at + 1 || m_listUnsure || m_close == end) {
                skip = scanByteList(m_at, end, m_close, m_windows, m_buffer);
            } else {
                switch (readOn(m_at, m_list, m_listCount, m_close, true, m_windows, m_buffer)) {
                case ReadOn::bytes:
                    skip = ByteListSkips::Skip{m_at + 1, m_list, ByteListSkips::Bytes(m_buffer.data(), m_buffer.data() + m_listCount)};
                    break;
                case ReadOn::unsure:
                    skip = scanByteList(m_at, end, m_close, m_windows, m_buffer);
                    break;
                default:
                    break;
                }
            }
            m_list = nullptr;
            m_at = m_keyEnd;
            if (skip) {
                m_at = skip->to;
                m_found.skips.push_back(std::move(*skip));
            }
            m_stage = Stage::between;
            break;
        }
        }
    }
}

bool readsWindows()
{
    return !plainLoopChosen.load(std::memory_order_relaxed) && ByteListWindows::available();
}

void choosePlainLoop(bool plain)
{
    plainLoopChosen.store(plain, std::memory_order_relaxed);
}

} // namespace panel::ByteListScanner
