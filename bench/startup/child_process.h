#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace bench {

// A program started for one measurement; killed and reaped when it goes out of scope.
class ChildProcess {
public:
    // Its standard output and error go to `log`, so that a failed start can be explained.
    ChildProcess(const std::string &program, const std::filesystem::path &log);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return m_pid; }
    bool running();

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

} // namespace bench
