/*
 * Reads resident memory from /proc/<pid>/status and CPU time from the process's CPU-time clock.
 * Both throw std::runtime_error when the reading cannot be had.
 */
#include "process_stats.h"

#include <time.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace bench {

std::int64_t residentBytes(pid_t pid)
{
    // An unopenable status file raises no error of its own: the loop reads nothing and the
    // no-VmRSS error is thrown.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            std::istringstream fields(line.substr(6));
            std::int64_t kibibytes = 0;
            fields >> kibibytes;
            return kibibytes * 1024;
        }
    }
    throw std::runtime_error("no VmRSS for process " + std::to_string(pid));
}

std::chrono::nanoseconds cpuTime(pid_t pid)
{
    clockid_t clock{};
    timespec time{};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &time) != 0)
        throw std::runtime_error("cannot read the CPU time of process " + std::to_string(pid));
    // For example, tv_sec 1 and tv_nsec 250000000 give 1250000000 ns.
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

} // namespace bench
