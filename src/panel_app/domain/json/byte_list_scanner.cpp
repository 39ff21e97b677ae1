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

// Where the lists are read before each is copied out at its own size: one
// buffer for every list of a text, grown to the most the largest may hold,
// never cleared (the reads write what they keep).
class ScanBuffer {
public:
    std::uint8_t* data() { return m_data.get(); }
    std::size_t size() const { return m_size; }
    // Room for `size` bytes, the first `kept` of them kept.
    void grow(std::size_t size, std::size_t kept)
    {
        if (size <= m_size)
            return;
        std::unique_ptr<std::uint8_t[]> grown = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        if (kept > 0)
            std::memcpy(grown.get(), m_data.get(), kept);
        m_data = std::move(grown);
        m_size = size;
    }

private:
    std::unique_ptr<std::uint8_t[]> m_data;
    std::size_t m_size = 0;
};

// The integers 0 to 255 of the list whose "[" is at `at`; none unless it is
// nothing else up to its "]". A list of bytes holds no "]" before its own:
// the first one after `at` bounds the scan and stops every loop below
// without a test of the text's end. `close` keeps that "]" from one list to
// the next, so that lists that are not bytes never search the same text
// twice; every scan ends at the first character out of place.
std::optional<ByteListSkips::Skip> scanByteList(const char* at, const char* end, const char*& close, bool windows, ScanBuffer& buffer)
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
        if (out == limit)
            grow();
        *out++ = static_cast<std::uint8_t>(value);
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

} // namespace

bool readsWindows()
{
    return !plainLoopChosen.load(std::memory_order_relaxed) && ByteListWindows::available();
}

void choosePlainLoop(bool plain)
{
    plainLoopChosen.store(plain, std::memory_order_relaxed);
}

ByteListSkips find(const QByteArray& text)
{
    ByteListSkips found;
    const bool windows = readsWindows();
    const char* p = text.constData();
    const char* end = p + text.size();
    const char* close = nullptr;
    ScanBuffer buffer;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
        if (!p)
            break;
        const char* name = ++p;
        // The string's end: the next quote after an even number of backslashes.
        for (;;) {
            p = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
            if (!p)
                return found;
            const char* escapes = p;
            while (escapes > name && escapes[-1] == '\\')
                --escapes;
            if ((p - escapes) % 2 == 0)
                break;
            ++p;
        }
        const std::string_view key(name, static_cast<std::size_t>(p - name));
        const bool escaped = key.find('\\') != std::string_view::npos;
        ++p;
        const char* after = p;
        while (after < end && isJsonSpace(*after))
            ++after;
        if (escaped || after == end || *after != ':' || !JsonText::isByteListKey(key))
            continue;
        ++after;
        while (after < end && isJsonSpace(*after))
            ++after;
        if (after == end || *after != '[')
            continue;
        if (std::optional<ByteListSkips::Skip> skip = scanByteList(after, end, close, windows, buffer)) {
            p = skip->to;
            found.skips.push_back(std::move(*skip));
        }
    }
    return found;
}

} // namespace panel::ByteListScanner
