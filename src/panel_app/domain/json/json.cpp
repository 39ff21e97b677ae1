#include "panel_app/domain/json/json.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <tmmintrin.h>
#endif

namespace panel {

JsonReadError::JsonReadError(const QString& key, const QString& problem)
    : std::runtime_error((key.isEmpty() ? problem : QStringLiteral("\"%1\": %2").arg(key, problem)).toStdString())
    , m_key(key)
{
}

namespace {

using Binary = Json::binary_t::container_type;

// The byte lists of a text found ahead of the parser: each list of plain
// integers 0 to 255 under a byte list key, read here at a fraction of the
// cost of a token per number. The parser is led past them (it sees "[]"),
// and takes their bytes at the list's end. Anything unusual (a sign, a
// fraction, a leading zero, an escape in the key) is left to the parser.
struct ByteListSkips {
    struct Skip {
        const char* from; // just after the "["
        const char* to;   // the "]"
        Binary bytes;
    };
    std::vector<Skip> skips;
    std::size_t next = 0;
    // The skip the parser was just led past, until its list's end takes it.
    std::optional<std::size_t> passed;
};

bool isSpace(char c)
{
    return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
}

bool isDigit(char c)
{
    return static_cast<unsigned char>(c - '0') <= 9;
}

#if defined(__x86_64__) || defined(__i386__)
#define PANEL_JSON_BYTE_WINDOWS 1

// Whether the processor shuffles bytes (SSSE3), as nearly every x86 one in
// use does: asked once; the plain loop reads lists on the others.
bool canShuffleBytes()
{
    static const bool can = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSSE3) != 0;
    }();
    return can;
}

// For the ends of the numbers in eight bytes (a bit each): where they are,
// in order, and how many.
struct EndsOfEight {
    std::array<std::array<std::uint8_t, 8>, 256> at{};
    std::array<std::uint8_t, 256> count{};
};

constexpr EndsOfEight endsOfEight = [] {
    EndsOfEight table;
    for (unsigned bits = 0; bits < 256; ++bits) {
        for (unsigned i = 0; i < 8; ++i) {
            if ((bits >> i & 1) != 0)
                table.at[bits][table.count[bits]++] = static_cast<std::uint8_t>(i);
        }
    }
    return table;
}();

enum class WindowsRead { stopped, refused };

// Reads a list sixteen bytes at a time from `p`, where a number starts, for
// as long as the bytes are digits and commas only, as saved lists are
// written, and the text and `out` have room for them. The numbers ended by a
// comma in each window are read without a branch on their lengths (random
// bytes make those lengths unpredictable) and checked as the plain loop
// checks them. `p` and `out` move past what was read; up to sixteen bytes
// past `out` are written.
__attribute__((target("ssse3"))) WindowsRead readWindows(const char*& p, const char* close, std::uint8_t*& out, const std::uint8_t* limit)
{
    const char* at = p;
    std::uint8_t* to = out;
    // A window writes a number for every two bytes it moves on at most, so
    // one bound covers the text and `out`.
    const std::ptrdiff_t room = std::min(close - at - 16, 2 * (limit - to - 16));
    const char* last = at + std::max<std::ptrdiff_t>(room, -1);
    WindowsRead result = WindowsRead::stopped;
    while (at <= last) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i digitValues = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
        const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(digitValues, _mm_set1_epi8(9)), digitValues);
        const __m128i commas = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(','));
        const auto commaBits = static_cast<unsigned>(_mm_movemask_epi8(commas));
        const auto digitBits = static_cast<unsigned>(_mm_movemask_epi8(digits));
        if ((commaBits | digitBits) != 0xFFFF)
            break;
        // Each number as if it ended at each byte: ones, tens where the byte
        // before is a digit (commas count zero), hundreds where the two
        // before are. Times ten and a hundred in 16-bit lanes: a low byte of
        // at most 2 (9 for the tens) stays in its byte; larger hundreds
        // refuse the list.
        const __m128i ones = _mm_and_si128(digitValues, digits);
        const __m128i tens = _mm_slli_si128(ones, 1);
        const __m128i hundreds = _mm_and_si128(_mm_and_si128(_mm_slli_si128(ones, 2), _mm_slli_si128(digits, 1)), digits);
        const __m128i belowHundred = _mm_add_epi8(ones, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
        // Three digits in a row from any byte are a number of three digits
        // or more, which is a byte only up to 255.
        const __m128i above255 = _mm_or_si128(_mm_cmpgt_epi8(hundreds, _mm_set1_epi8(2)),
            _mm_and_si128(_mm_cmpeq_epi8(hundreds, _mm_set1_epi8(2)), _mm_cmpgt_epi8(belowHundred, _mm_set1_epi8(55))));
        const auto zeroBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('0'))));
        // Bit i of a mask is the byte at i; a number starts at 0 and after each comma.
        const unsigned starts = (commaBits << 1 | 1) & 0xFFFF;
        const unsigned misshapen = (starts & commaBits)                      // no digits
            | (digitBits & digitBits >> 1 & digitBits >> 2 & digitBits >> 3) // four digits or more
            | (starts & zeroBits & digitBits >> 1)                           // a leading zero
            | static_cast<unsigned>(_mm_movemask_epi8(above255));
        if (misshapen != 0) {
            result = WindowsRead::refused;
            break;
        }
        const __m128i values = _mm_add_epi8(belowHundred, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100)));
        // The last digit before each comma ends a number; each half of the
        // window gathers its own.
        const unsigned ends = digitBits & commaBits >> 1;
        const unsigned low = ends & 0xFF;
        const unsigned high = ends >> 8;
        const __m128i lowOrder = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(endsOfEight.at[low].data()));
        const __m128i highOrder = _mm_add_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(endsOfEight.at[high].data())), _mm_set1_epi8(8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(values, lowOrder));
        to += endsOfEight.count[low];
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_shuffle_epi8(values, highOrder));
        to += endsOfEight.count[high];
        // On from just after the last comma (there is one, or the digits
        // would be too many).
        at += 32 - __builtin_clz(commaBits);
    }
    p = at;
    out = to;
    return result;
}
#endif

// The integers 0 to 255 of the list whose "[" is at `at`; none unless it is
// nothing else up to its "]". A list of bytes holds no "]" before its own:
// the first one after `at` bounds the scan and stops every loop below
// without a test of the text's end. `close` keeps that "]" from one list to
// the next, so that lists that are not bytes never search the same text
// twice; every scan ends at the first character out of place.
std::optional<ByteListSkips::Skip> scanByteList(const char* at, const char* end, const char*& close)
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
    Binary bytes(std::min<std::size_t>(most, 4096));
    std::uint8_t* out = bytes.data();
    std::uint8_t* limit = out + bytes.size();
    // A list that outgrows the first buffer takes the most it can hold.
    const auto grow = [&bytes, &out, &limit, most] {
        const std::size_t count = static_cast<std::size_t>(out - bytes.data());
        bytes.resize(most);
        out = bytes.data() + count;
        limit = bytes.data() + bytes.size();
    };
    const char* p = at + 1;
#if defined(PANEL_JSON_BYTE_WINDOWS)
    const bool windows = canShuffleBytes();
#endif
    for (;;) {
        while (isSpace(*p))
            ++p;
#if defined(PANEL_JSON_BYTE_WINDOWS)
        if (windows) {
            if (limit - out < 16)
                grow();
            if (readWindows(p, close, out, limit) == WindowsRead::refused)
                return std::nullopt;
        }
#endif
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
        while (isSpace(c))
            c = *++p;
        if (c == ',') {
            ++p;
            continue;
        }
        if (c != ']')
            return std::nullopt;
        break;
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    bytes.shrink_to_fit();
    return ByteListSkips::Skip{at + 1, p, std::move(bytes)};
}

ByteListSkips findByteLists(const QByteArray& text)
{
    ByteListSkips found;
    const char* p = text.constData();
    const char* end = p + text.size();
    const char* close = nullptr;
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
        while (after < end && isSpace(*after))
            ++after;
        if (escaped || after == end || *after != ':' || !JsonText::isByteListKey(key))
            continue;
        ++after;
        while (after < end && isSpace(*after))
            ++after;
        if (after == end || *after != '[')
            continue;
        if (std::optional<ByteListSkips::Skip> skip = scanByteList(after, end, close)) {
            p = skip->to;
            found.skips.push_back(std::move(*skip));
        }
    }
    return found;
}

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
    }
    reference operator*() const { return *m_at; }
    SkippingIterator& operator++()
    {
        ++m_at;
        if (m_skips && m_skips->next < m_skips->skips.size() && m_at == m_skips->skips[m_skips->next].from) {
            m_at = m_skips->skips[m_skips->next].to;
            m_skips->passed = m_skips->next++;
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
    const char* m_at;
    ByteListSkips* m_skips;
};

// The entry at `at` of an object (its operator[] takes keys only).
template<typename Object>
auto& entryAt(Object& object, std::size_t at)
{
    return *(object.begin() + static_cast<std::ptrdiff_t>(at));
}

// The keys of one object being built, found by hash once it has more than a
// few: an object's keys are a list that nlohmann searches from its start,
// so finding each new key there would cost the square of their number.
class KeyIndex {
public:
    explicit KeyIndex(const Json::object_t& object)
        : m_keys(0, Hash{&object}, Equal{&object})
    {
    }
    // The place of the key at `at` among the earlier ones, or `at` if new.
    std::size_t add(std::size_t at) { return *m_keys.insert(at).first; }

private:
    struct Hash {
        const Json::object_t* object;
        std::size_t operator()(std::size_t at) const { return std::hash<std::string_view>()(entryAt(*object, at).first); }
    };
    struct Equal {
        const Json::object_t* object;
        bool operator()(std::size_t a, std::size_t b) const { return entryAt(*object, a).first == entryAt(*object, b).first; }
    };
    std::unordered_set<std::size_t, Hash, Equal> m_keys;
};

// Builds the JSON tree from the parser's events, refusing text past
// `limits` before building what would pass them. With `byteLists`, the
// list under a byte list key is gathered as bytes while it holds nothing
// else, and becomes a list again at the first element that is not a byte.
// A key given twice keeps its first place and its last value.
class TreeBuilder {
public:
    TreeBuilder(Json& root, JsonText::Limits limits, ByteListSkips* byteLists)
        : m_root(root)
        , m_limits(limits)
        , m_byteLists(byteLists)
    {
    }

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(Json::number_integer_t v) { return value(v); }
    bool number_unsigned(Json::number_unsigned_t v)
    {
        if (m_gathering && v <= 255) {
            m_bytes.push_back(static_cast<std::uint8_t>(v));
            return true;
        }
        return value(v);
    }
    bool number_float(Json::number_float_t v, const std::string&) { return value(v); }
    bool string(std::string& v) { return value(std::move(v)); }
    bool binary(Json::binary_t& v) { return value(std::move(v)); }

    bool start_object(std::size_t)
    {
        open();
        m_stack.push_back({place(Json::object())});
        return true;
    }
    bool key(std::string& name)
    {
        Open& open = m_stack.back();
        auto& entries = open.value->get_ref<Json::object_t&>();
        const std::size_t at = entries.size();
        entries.emplace_back(std::move(name), nullptr);
        std::size_t found = at;
        if (open.keys) {
            found = open.keys->add(at);
        } else {
            for (std::size_t i = 0; i < at; ++i) {
                if (entryAt(entries, i).first == entryAt(entries, at).first) {
                    found = i;
                    break;
                }
            }
            if (found == at && at + 1 == linearKeys) {
                open.keys = std::make_unique<KeyIndex>(entries);
                for (std::size_t i = 0; i <= at; ++i)
                    open.keys->add(i);
            }
        }
        if (found != at) {
            entries.pop_back();
        } else if (static_cast<qsizetype>(at) >= m_limits.entries) {
            entries.pop_back();
            throw ConfigLimitError(containerPath(), QStringLiteral("holds more than the %1 entries a configuration may have.").arg(m_limits.entries));
        }
        open.slot = found;
        m_byteListNext = m_byteLists && JsonText::isByteListKey(entryAt(entries, found).first);
        return true;
    }
    bool end_object()
    {
        m_stack.pop_back();
        return true;
    }
    bool start_array(std::size_t)
    {
        const bool byteList = m_byteListNext && !m_stack.empty() && m_stack.back().value->is_object();
        open();
        if (byteList) {
            m_gathering = true;
            m_bytes.clear();
            return true;
        }
        m_stack.push_back({place(Json::array())});
        return true;
    }
    bool end_array()
    {
        if (m_gathering) {
            m_gathering = false;
            if (m_bytes.empty() && m_byteLists->passed) {
                m_bytes = std::move(m_byteLists->skips[*m_byteLists->passed].bytes);
                m_byteLists->passed.reset();
            }
            place(Json::binary(std::exchange(m_bytes, {})));
            return true;
        }
        m_stack.pop_back();
        return true;
    }

    template<class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error)
    {
        throw error;
    }

private:
    // Objects up to this many keys are searched; larger ones take an index.
    static constexpr std::size_t linearKeys = 16;

    struct Open {
        Json* value;
        // In an object, the entry of the key being read.
        std::size_t slot = 0;
        std::unique_ptr<KeyIndex> keys;
    };

    // A container starts: the depth is checked, and a byte list being
    // gathered turns out not to be one.
    void open()
    {
        if (static_cast<int>(m_stack.size()) + (m_gathering ? 1 : 0) >= m_limits.depth)
            throw JsonReadError(placePath(), QStringLiteral("nested deeper than %1 levels.").arg(m_limits.depth));
        ungather();
        m_byteListNext = false;
        count(1);
    }

    bool value(Json v)
    {
        ungather();
        m_byteListNext = false;
        count(1);
        place(std::move(v));
        return true;
    }

    void count(qsizetype values)
    {
        if (values > m_limits.values - m_values)
            throw ConfigLimitError(placePath(), QStringLiteral("holds more than the %1 values a configuration may have.").arg(m_limits.values));
        m_values += values;
    }

    // The bytes gathered so far become the elements of an ordinary list.
    void ungather()
    {
        if (!m_gathering)
            return;
        m_gathering = false;
        Json* list = place(Json::array());
        m_stack.push_back({list});
        if (static_cast<qsizetype>(m_bytes.size()) > m_limits.entries)
            throw ConfigLimitError(containerPath(), QStringLiteral("holds more than the %1 entries a configuration may have.").arg(m_limits.entries));
        count(static_cast<qsizetype>(m_bytes.size()));
        auto& elements = list->get_ref<Json::array_t&>();
        elements.reserve(m_bytes.size() + 1);
        for (const std::uint8_t byte : m_bytes)
            elements.push_back(byte);
    }

    Json* place(Json v)
    {
        if (m_stack.empty()) {
            m_root = std::move(v);
            return &m_root;
        }
        Open& parent = m_stack.back();
        if (parent.value->is_array()) {
            auto& elements = parent.value->get_ref<Json::array_t&>();
            if (static_cast<qsizetype>(elements.size()) >= m_limits.entries)
                throw ConfigLimitError(containerPath(),
                    QStringLiteral("holds more than the %1 entries a configuration may have.").arg(m_limits.entries));
            elements.push_back(std::move(v));
            return &elements.back();
        }
        Json& slot = entryAt(parent.value->get_ref<Json::object_t&>(), parent.slot).second;
        slot = std::move(v);
        return &slot;
    }

    // The container being built, as the readers name keys: "pages[2].layout"
    // for the layout of the third page.
    QString containerPath() const { return pathOf(m_stack.size() > 0 ? m_stack.size() - 1 : 0); }
    // The place of the value being read: the key read last, or the next
    // element of a list.
    QString placePath() const
    {
        if (m_stack.empty())
            return {};
        QString path = containerPath();
        const Open& top = m_stack.back();
        if (top.value->is_array())
            return path + QStringLiteral("[%1]").arg(top.value->size());
        return path.isEmpty() ? keyOf(top) : path + QLatin1Char('.') + keyOf(top);
    }
    // The path of the container `levels` deep: each level above it names
    // the member holding the next, its last element or the key being read.
    QString pathOf(std::size_t levels) const
    {
        QString path;
        for (std::size_t level = 0; level < levels; ++level) {
            const Open& open = m_stack[level];
            if (open.value->is_array()) {
                path += QStringLiteral("[%1]").arg(open.value->size() - 1);
                continue;
            }
            if (!path.isEmpty())
                path += QLatin1Char('.');
            path += keyOf(open);
        }
        return path;
    }
    static QString keyOf(const Open& open)
    {
        const auto& entries = open.value->get_ref<const Json::object_t&>();
        return open.slot < entries.size() ? QString::fromStdString(entryAt(entries, open.slot).first) : QString();
    }

    Json& m_root;
    const JsonText::Limits m_limits;
    ByteListSkips* const m_byteLists;
    std::vector<Open> m_stack;
    qsizetype m_values = 0;
    bool m_byteListNext = false;
    bool m_gathering = false;
    Binary m_bytes;
};

Json parseText(const QByteArray& text, JsonText::Limits limits, bool byteLists)
{
    Json root;
    std::optional<ByteListSkips> skips;
    if (byteLists)
        skips = findByteLists(text);
    ByteListSkips* found = skips ? &*skips : nullptr;
    TreeBuilder builder(root, limits, found);
    try {
        Json::sax_parse(SkippingIterator(text.constData(), found), SkippingIterator(text.constData() + text.size(), nullptr), &builder);
    } catch (const Json::exception& e) {
        // Not only parse_error: a number beyond double's range is out_of_range.
        throw JsonReadError(QString(), QStringLiteral("not valid JSON (%1).").arg(QString::fromUtf8(e.what())));
    }
    return root;
}

} // namespace

bool JsonText::isByteListKey(std::string_view key)
{
    return key == "bytes" || key == "imageBytes" || key == "backgroundImage" || key == "logo";
}

Json JsonText::parse(const QByteArray& text, Limits limits)
{
    return parseText(text, limits, false);
}

Json JsonText::parseWithByteLists(const QByteArray& text, Limits limits)
{
    return parseText(text, limits, true);
}

QByteArray JsonText::dump(const Json& value)
{
    // Invalid UTF-8 can't come from QString; replace rather than throw anyway.
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json bytesToJson(const QByteArray& bytes)
{
    Json list = Json::array();
    for (const char byte : bytes)
        list.push_back(static_cast<unsigned char>(byte));
    return list;
}

Json toJson(const OrderedMap<QString>& map)
{
    Json object = Json::object();
    for (const auto& [key, value] : map)
        object[key.toStdString()] = value.toStdString();
    return object;
}

} // namespace panel
