#pragma once

#include <QString>

#include <optional>

namespace panel {

// Every link takes one of the descriptors a process may have open. Qt
// tells a socket it could not make for want of one (EMFILE: the process's
// limit, ENFILE: the system's) as "Out of resources", the kind it gives a
// shortage of network buffers or memory as well: a site at its descriptor
// limit would read "No buffer space available" and nothing naming the limit.
namespace DescriptorShortage {
// EMFILE or ENFILE while no descriptor can be had now, none while one can.
std::optional<int> now();
// What the shortage `code` (EMFILE or ENFILE) is, with the limit:
// "Out of descriptors: the process has all 1024 open files its limit allows".
QString describe(int code);
// Logs the shortage once in the process's life, with what to do about it.
void tellOnce(const QString& description);
} // namespace DescriptorShortage

} // namespace panel
