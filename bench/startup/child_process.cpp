/*
 * Starts one program with its output and errors in a log file, and ends it on destruction: a
 * process not yet seen to exit through running() is killed with SIGKILL and waited for.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

extern char **environ;

namespace bench {

ChildProcess::ChildProcess(const std::string &program, const std::filesystem::path &log)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Comes after the open above, so standard error shares the log's descriptor and both streams
    // go to one file, truncated at each start.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    char *const argv[] = {const_cast<char *>(program.c_str()), nullptr};
    const int error = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
}

ChildProcess::~ChildProcess()
{
    // Once reaped, the pid may already belong to another process, so it must not be signalled or
    // waited for again.
    if (m_reaped)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
}

bool ChildProcess::running()
{
    if (!m_reaped && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
        m_reaped = true;
    return !m_reaped;
}

} // namespace bench
