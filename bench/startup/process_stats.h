#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>

namespace bench {

// Resident set size in bytes (VmRSS in /proc/<pid>/status).
std::int64_t residentBytes(pid_t pid);

// User plus system CPU time of all its threads so far (/proc/<pid>/stat), to the clock tick.
std::chrono::microseconds cpuTime(pid_t pid);

} // namespace bench
