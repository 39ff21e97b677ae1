#pragma once

#include <optional>

namespace panel::OpenFileLimit {

// The soft and hard limits of open files of this process.
struct Limits {
    long long soft = 0;
    long long hard = 0;
};

// Raises the soft limit of open files to the hard limit, as long-running
// network programs do: every device, trigger and panel link holds a
// descriptor, and the program's own bounds (512 devices and 512 triggers)
// are past the usual soft limit of 1,024. The limits as they are then; none
// when the system told nothing.
std::optional<Limits> raiseToHard();

} // namespace panel::OpenFileLimit
