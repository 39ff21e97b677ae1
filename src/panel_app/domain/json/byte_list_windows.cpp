#include "panel_app/domain/json/byte_list_windows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <tmmintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>
#endif

namespace panel::ByteListWindows {

#if defined(__x86_64__) || defined(__i386__)

namespace {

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

} // namespace

bool available()
{
    static const bool can = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSSE3) != 0;
    }();
    return can;
}

// The numbers ended by a comma in each window are read without a branch on
// their lengths (random bytes make those lengths unpredictable) and checked
// as the plain loop checks them.
__attribute__((target("ssse3"))) Read read(const char*& p, const char* close, std::uint8_t*& out, const std::uint8_t* limit)
{
    const char* at = p;
    std::uint8_t* to = out;
    // A window writes a number for every two bytes it moves on at most, so
    // one bound covers the text and `out`.
    const std::ptrdiff_t room = std::min(close - at - 16, 2 * (limit - to - 16));
    const char* last = at + std::max<std::ptrdiff_t>(room, -1);
    Read result = Read::stopped;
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
            result = Read::refused;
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

#else

// Other processors read every list with the plain loop.
bool available()
{
    return false;
}

Read read(const char*&, const char*, std::uint8_t*&, const std::uint8_t*)
{
    return Read::stopped;
}

#endif

} // namespace panel::ByteListWindows
