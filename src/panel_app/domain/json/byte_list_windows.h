#pragma once

#include <cstdint>

namespace panel::ByteListWindows {

// Whether the processor can read lists sixteen bytes at a time: an x86 one
// that shuffles bytes (SSSE3), as nearly every one in use does. Asked once.
bool available();

enum class Read { stopped, refused };

// Reads a list sixteen bytes at a time from `p`, where a number starts, for
// as long as the bytes are digits and commas only, as saved lists are
// written, and the text up to `close` and `out` up to `limit` have room for
// them; the plain loop reads what is left. `refused`: a number there is not
// a byte as the plain loop reads bytes. `p` and `out` move past what was
// read; up to sixteen bytes past `out` are written. Only where available().
Read read(const char*& p, const char* close, std::uint8_t*& out, const std::uint8_t* limit);

} // namespace panel::ByteListWindows
