#pragma once

namespace panel::DescriptorTable {

// The process's table of descriptors grows as descriptors past its size
// are opened (64, 128, 256, ...), and in a process of several threads each
// growth waits for a grace period of the kernel: milliseconds, tens of them
// on a busy machine, in the thread that opened the descriptor. Hundreds of
// sockets opened from the window's thread would stall it at each doubling.
// Grows the table at once to hold `count` descriptors (at most the soft
// limit of open files), on a thread of Qt's global pool: the caller does
// not wait. The table never shrinks; a growth that can't be made is left
// to the openings themselves.
void growAhead(int count);

} // namespace panel::DescriptorTable
