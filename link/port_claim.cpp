/*
 * Checks that no other program holds a serial device before it is opened, and keeps an exclusive
 * flock on it while it is in use. Outside Windows, claim() first inspects the LCK.. file in the
 * lock directory and deletes it if the process it names is gone. It then opens the device, takes a
 * non-blocking flock and checks exclusive mode, using /proc to name any process in the way. Each
 * refusal drops the descriptor and returns a reason. An empty result means nothing was found in
 * the way. On Windows every call does nothing.
 */
#include "port_claim.h"

#if defined(Q_OS_WIN)

namespace quenwick::link {

// Windows opens a port for one program at a time by itself.
QString systemLockDirectory()
{
    return {};
}

PortClaim::~PortClaim() = default;

// Nothing is held on Windows, so every port counts as free.
QString PortClaim::claim(const QString &, const QString &)
{
    return {};
}

void PortClaim::release()
{
}

} // namespace quenwick::link

#else

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace quenwick::link {

namespace {

// Lock files are small; anything longer is not one.
constexpr qsizetype lockFileLimit = 256;

// /dev/ttyS0 gives LCK..ttyS0, and /dev/serial/by-id/x gives LCK..serial_by-id_x. A path outside
// /dev keeps its full text with slashes replaced, so /tmp/pty gives LCK.._tmp_pty.
QString lockFileName(const QString &devicePath)
{
    QString name = devicePath.startsWith(QLatin1String("/dev/")) ? devicePath.mid(5) : devicePath;
    name.replace(u'/', u'_');
    return QStringLiteral("LCK..") + name;
}

QString fileKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISDIR(mode))
        return QStringLiteral("a directory");
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

// Signal 0 sends nothing but tests whether the PID exists. EPERM means the process exists under
// another user, so it still counts as alive.
bool processAlive(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Empty when /proc/<pid>/comm cannot be opened, for example after the process has just ended; the
// caller then shows the PID alone.
QString processName(pid_t pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

QString inUseBy(pid_t pid, const QString &how)
{
    const QString name = processName(pid);
    const QString process
        = name.isEmpty() ? QStringLiteral("process %1").arg(pid) : QStringLiteral("process %1 (%2)").arg(pid).arg(name);
    return QStringLiteral("it is in use by %1, which %2").arg(process, how);
}

// The owner a lock file names, in the forms serial programs write: the PID in
// ASCII (usually ten digits and a newline), Qt's lines (PID, program, host), or
// the PID as a binary integer.
std::optional<pid_t> lockOwner(const QByteArray &content)
{
    bool isNumber = false;
    // Only the first line is parsed (the whole content if there is no newline). Both "
    // 1234\n" and "1234\nminicom\nhost\n" give 1234. A number that is zero, negative or too large
    // for pid_t rejects the file.
    const qint64 pid = content.left(content.indexOf('\n')).trimmed().toLongLong(&isNumber);
    if (isNumber)
        return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? std::optional<pid_t>(pid_t(pid)) : std::nullopt;
    // The binary form counts only when the file is exactly sizeof(pid_t) bytes long; it is read in
    // this machine's byte order.
    if (content.size() == qsizetype(sizeof(pid_t))) {
        pid_t binary = 0;
        std::memcpy(&binary, content.constData(), sizeof binary);
        if (binary > 0)
            return binary;
    }
    return std::nullopt;
}

// Why the lock file at `path` keeps us off the port, or an empty string. Reads
// it without following links or waiting on what is not a regular file, and
// removes it if its process is gone.
QString checkLockFile(const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat status { };
    // lstat judges a symbolic link itself rather than its target. ENOENT means there is no lock
    // file and so no objection.
    if (::lstat(nativePath.constData(), &status) != 0)
        return errno == ENOENT ? QString()
                               : QStringLiteral("its lock file %1 cannot be checked (%2)")
                                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    const auto notALockFile = [&](mode_t mode) {
        return QStringLiteral("its lock path %1 is %2, not a lock file; remove it if no program is using the port")
            .arg(path, fileKind(mode));
    };
    if (!S_ISREG(status.st_mode))
        return notALockFile(status.st_mode);

    // O_NOFOLLOW refuses a link swapped in after the lstat, and O_NONBLOCK keeps a FIFO swapped in
    // from blocking the open.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("its lock file %1 cannot be read (%2)")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    // Reading one byte past the limit makes an oversized file show as got > lockFileLimit, so it
    // is rejected rather than cut to a plausible prefix.
    QByteArray content(lockFileLimit + 1, '\0');
    ssize_t got = -1;
    // fstat checks the file actually opened. If that file is not regular, nothing is read and
    // status keeps its type for the message.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        do {
            got = ::read(fd, content.data(), size_t(content.size()));
        } while (got < 0 && errno == EINTR);
    }
    ::close(fd);
    if (!S_ISREG(status.st_mode)) // replaced since the first look
        return notALockFile(status.st_mode);
    // A failed read leaves got at -1, which gives empty content, and lockOwner rejects that.
    content.resize(std::max<ssize_t>(got, 0));

    const std::optional<pid_t> owner = got <= lockFileLimit ? lockOwner(content) : std::nullopt;
    if (!owner)
        return QStringLiteral("its lock file %1 does not name the process that owns it; remove it if no "
                              "program is using the port")
            .arg(path);
    // A lock file naming this process is treated like a dead owner's and removed.
    if (processAlive(*owner) && *owner != ::getpid())
        return inUseBy(*owner, QStringLiteral("holds its lock file %1").arg(path));
    // ENOENT means someone else removed the file meanwhile, which serves just as well.
    if (::unlink(nativePath.constData()) != 0 && errno != ENOENT)
        return QStringLiteral("its stale lock file %1 cannot be removed (%2)")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// The process holding a flock on the file with this device and inode number, from /proc/locks.
std::optional<pid_t> flockHolder(const struct stat &device)
{
    // Matches the lock line against /proc/locks' own format: major and minor in two-digit hex,
    // inode in decimal. For example, major 4, minor 64, inode 87 gives 04:40:87. Only FLOCK lines
    // count.
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF"
    const QByteArray wanted = QByteArray::number(quint64(major(device.st_dev)), 16).rightJustified(2, '0') + ':'
                              + QByteArray::number(quint64(minor(device.st_dev)), 16).rightJustified(2, '0') + ':'
                              + QByteArray::number(quint64(device.st_ino));
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "FLOCK" && fields[5] == wanted)
            return pid_t(fields[4].toInt());
    }
    return std::nullopt;
}

// A process with the device open, from /proc/<pid>/fd; this process's descriptor `ownFd` does not count.
std::optional<pid_t> deviceUser(dev_t device, int ownFd)
{
    // Stats every descriptor of every numeric /proc entry and returns the first process holding a
    // character device with this device number. Processes whose fd directory cannot be listed are
    // skipped.
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const auto pid = pid_t(entry.toInt(&isPid));
        if (!isPid)
            continue;
        const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
        for (const QString &fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
            // Without this skip, the claim's own descriptor would always match.
            if (pid == ::getpid() && fd == QString::number(ownFd))
                continue;
            struct stat status { };
            if (::stat(QFile::encodeName(fds + u'/' + fd).constData(), &status) == 0 && S_ISCHR(status.st_mode)
                && status.st_rdev == device)
                return pid;
        }
    }
    return std::nullopt;
}

} // namespace

QString systemLockDirectory()
{
    return QStringLiteral("/run/lock");
}

PortClaim::~PortClaim()
{
    release();
}

QString PortClaim::claim(const QString &lockDirectory, const QString &devicePath)
{
    // Dropping any earlier claim first lets one PortClaim be reused for another device.
    release();
    if (QString why = checkLockFile(lockDirectory + u'/' + lockFileName(devicePath)); !why.isEmpty())
        return why;

    const QString soleUse = QStringLiteral("has opened %1 for its sole use").arg(devicePath);
    // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY keeps the device from
    // becoming this process's controlling terminal.
    m_device = ::open(QFile::encodeName(devicePath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_device < 0) {
        // EBUSY: exclusive mode. Anything else is left for the serial port to report.
        return errno == EBUSY ? QStringLiteral("another program %1").arg(soleUse) : QString();
    }
    struct stat status { };
    // A path that is not a character device gets neither a claim nor an objection.
    if (::fstat(m_device, &status) != 0 || !S_ISCHR(status.st_mode)) {
        release();
        return {};
    }
    // LOCK_NB makes a held lock fail at once. The holder is looked up only on EWOULDBLOCK; other
    // errors are reported without a PID.
    if (::flock(m_device, LOCK_EX | LOCK_NB) != 0) {
        const std::optional<pid_t> holder = errno == EWOULDBLOCK ? flockHolder(status) : std::nullopt;
        release();
        return holder ? inUseBy(*holder, QStringLiteral("holds a lock (flock) on %1").arg(devicePath))
                      : QStringLiteral("another program holds a lock (flock) on %1").arg(devicePath);
    }
#if defined(TIOCGEXCL)
    int exclusive = 0;
    // If the TIOCGEXCL query itself fails, the device is taken as not exclusive.
    if (::ioctl(m_device, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        const std::optional<pid_t> holder = deviceUser(status.st_rdev, m_device);
        release();
        return holder ? inUseBy(*holder, soleUse) : QStringLiteral("another program %1").arg(soleUse);
    }
#endif
    // m_device stays open here, and its flock holds until release() or the destructor.
    return {};
}

void PortClaim::release()
{
    // Once m_device is -1, further calls do nothing.
    if (m_device >= 0) {
        ::close(m_device); // drops the flock
        m_device = -1;
    }
}

} // namespace quenwick::link

#endif
