/*
 * Reads a process's resident memory and its accumulated CPU time from its files under /proc. Both
 * throw std::runtime_error when the file cannot be opened. residentBytes also throws when there is
 * no VmRSS line, and cpuTime when the line has no ')'.
 */
#include "process_stats.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

std::ifstream procFile(pid_t pid, const char *name)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
    if (!file)
        throw std::runtime_error("process " + std::to_string(pid) + " is gone");
    return file;
}

} // namespace

std::int64_t residentBytes(pid_t pid)
{
    std::ifstream status = procFile(pid, "status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            // substr(6) drops the "VmRSS:" prefix, leaving for example "   10240 kB". The number
            // is read and the unit is left, giving 10240 * 1024 = 10485760 bytes.
            std::istringstream fields(line.substr(6));
            std::int64_t kibibytes = 0;
            fields >> kibibytes;
            return kibibytes * 1024;
        }
    }
    throw std::runtime_error("no VmRSS for process " + std::to_string(pid));
}

std::chrono::microseconds cpuTime(pid_t pid)
{
    std::ifstream statFile = procFile(pid, "stat");
    std::string stat;
    std::getline(statFile, stat);
    // The command name may hold spaces and parentheses: fields are counted after its last ')'.
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        throw std::runtime_error("unreadable stat for process " + std::to_string(pid));
    std::istringstream fields(stat.substr(nameEnd + 1));
    // Fields 3 (state) to 13 come before utime (14) and stime (15).
    std::string skipped;
    for (int field = 3; field <= 13; ++field)
        fields >> skipped;
    long long utime = 0;
    long long stime = 0;
    fields >> utime >> stime;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    // Ticks are scaled before dividing so that no fraction of a second is lost. For example, 253
    // ticks at 100 per second give 253 * 1000000 / 100 = 2530000 µs.
    return std::chrono::microseconds((utime + stime) * 1'000'000 / ticksPerSecond);
}

} // namespace bench
