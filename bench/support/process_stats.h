#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>

namespace bench {

// Resident set size in bytes (VmRSS in /proc/<pid>/status).
std::int64_t residentBytes(pid_t pid);

// User plus system CPU time of all its threads so far. Read from the process's
// CPU-time clock: the same sum as utime+stime in /proc/<pid>/stat, but to the
// nanosecond rather than the clock tick (10 ms), which a start-up is a few of.
std::chrono::nanoseconds cpuTime(pid_t pid);

} // namespace bench
