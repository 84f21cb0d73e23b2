/*
 * Opens a serial device the way Unix serial programs share one: a lock file named after the
 * device, then the device itself without blocking, a refusal if it is already in exclusive mode,
 * an flock, raw 300-baud settings with earlier input flushed, and exclusive mode set. Scope guards
 * remove the lock file and close the descriptor on any refusal; once all succeeds,
 * UnixSerialDevice owns both and gives them back in its destructor. That device buffers input and
 * output in byte arrays, moved by socket notifiers while the event loop runs, and keeps the first
 * system error as the reason the line was lost.
 */
#include "unix_serial_device.h"

#include <QFile>
#include <QScopeGuard>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenwick::link {

namespace {

// A lock file naming no process, and younger than this, is still being written.
constexpr std::time_t lockWriteSeconds = 10;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why the lock file that exists keeps us off the port; empty once it has gone.
QString checkLockFile(const QString &lockFile)
{
    const QByteArray path = QFile::encodeName(lockFile);
    // A lock file is a regular file: follow no link and wait on no FIFO to find out.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status { };
    const bool regular = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    QByteArray content(64, '\0');
    const ssize_t got = regular ? ::read(fd, content.data(), size_t(content.size())) : -1;
    // Saved before close can change it; the checks below rely on it only where open or read
    // failed.
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    // The file went between the caller's failed create and this open, so the caller may try again.
    if (fd < 0 && error == ENOENT)
        return {};
    // ELOOP is what O_NOFOLLOW gives for a symbolic link; a file that opens but is not regular is
    // refused as well.
    if (!regular && (fd >= 0 || error == ELOOP))
        return QStringLiteral("%1 is not a lock file; remove it if no program is using the port").arg(lockFile);
    // Also reached when open failed for a reason other than ENOENT or ELOOP, such as EACCES.
    if (got < 0)
        return QStringLiteral("its lock file %1 cannot be read (%2)").arg(lockFile, systemError(error));
    content.truncate(got);
    const std::optional<pid_t> owner = lockFileOwner(content);
    // Signal 0 only tests that the process exists. A file naming this very process is treated as
    // left over and falls through to removal.
    if (owner && *owner != ::getpid() && (::kill(*owner, 0) == 0 || errno == EPERM)) // EPERM: another user's
        return QStringLiteral("it is in use by process %1, which holds its lock file %2").arg(*owner).arg(lockFile);
    // Example: a file created 3 s ago with no readable PID is taken as still being written; at 10
    // s or more it is reported as naming no process.
    if (!owner && std::time(nullptr) - status.st_mtime < lockWriteSeconds)
        return QStringLiteral("another program is taking it (its lock file %1 is being written)").arg(lockFile);
    if (!owner)
        return QStringLiteral("its lock file %1 names no running process; remove it if no program is using the port")
            .arg(lockFile);
    // Left by a program that has ended; removed only if it is still the file just read.
    struct stat now { };
    // Matching inode and device makes sure a lock file another program created after ours was read
    // is not removed; ENOENT from unlink means it had already gone.
    if (::lstat(path.constData(), &now) == 0 && now.st_ino == status.st_ino && now.st_dev == status.st_dev
        && ::unlink(path.constData()) != 0 && errno != ENOENT)
        return QStringLiteral("its stale lock file %1 cannot be removed (%2)").arg(lockFile, systemError(errno));
    return {};
}

// Owns the descriptor and the lock file path handed over by openDevice; two notifiers on that
// descriptor move bytes as the event loop runs.
class UnixSerialDevice final : public SerialDevice {
public:
    UnixSerialDevice(int fd, QByteArray lockFile)
        : m_fd(fd)
        , m_lockFile(std::move(lockFile))
    {
        // Write readiness is watched only while bytes wait in m_unsent, since an idle tty is
        // nearly always writable and would wake the loop again and again.
        m_writable.setEnabled(false);
        QObject::connect(&m_readable, &QSocketNotifier::activated, [this] { readWaiting(); });
        QObject::connect(&m_writable, &QSocketNotifier::activated, [this] { writeUnsent(); });
    }
    ~UnixSerialDevice() override
    {
        m_readable.setEnabled(false);
        m_writable.setEnabled(false);
        ::tcflush(m_fd, TCOFLUSH); // on a stopped line it would hold up the close
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd); // and with it the flock
        if (!m_lockFile.isEmpty())
            ::unlink(m_lockFile.constData());
    }

    void write(const QByteArray &bytes) override
    {
        // The bytes join the queue, as many as the kernel takes leave at once, and the rest wait
        // for the writable notifier.
        m_unsent += bytes;
        writeUnsent();
    }

    qint64 unsent() const override
    {
        int queued = 0;
        // TIOCOUTQ adds bytes the kernel has accepted but not yet put on the wire; if the ioctl
        // fails, only the bytes still queued here count.
        return m_unsent.size() + (::ioctl(m_fd, TIOCOUTQ, &queued) == 0 ? queued : 0);
    }

    qint64 received() const override { return m_received.size(); }

    QByteArray take(qint64 limit) override
    {
        // Reading first picks up bytes that arrived since the notifier last ran, so a take right
        // after they arrive sees them.
        readWaiting();
        // Example: with 10 bytes received, take(4) returns 4 and keeps 6; take(0) returns all 10.
        QByteArray taken = limit > 0 ? m_received.left(limit) : m_received;
        m_received.remove(0, taken.size());
        return taken;
    }

    QString lost() const override { return m_lost; }

private:
    void readWaiting()
    {
        char buffer[4096];
        // Drains the descriptor until EAGAIN, retrying on EINTR; lose sets m_lost, which ends the
        // loop.
        while (m_lost.isEmpty()) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got > 0)
                m_received.append(buffer, got);
            else if (got == 0) // hung up
                lose(EIO);
            else if (errno == EAGAIN)
                break;
            else if (errno != EINTR)
                lose(errno);
        }
    }

    void writeUnsent()
    {
        while (m_lost.isEmpty() && !m_unsent.isEmpty()) {
            // A partial write removes just what left; a write of 0 or EAGAIN waits for the
            // writable notifier.
            const ssize_t put = ::write(m_fd, m_unsent.constData(), size_t(m_unsent.size()));
            if (put > 0)
                m_unsent.remove(0, put);
            else if (put == 0 || errno == EAGAIN)
                break;
            else if (errno != EINTR)
                lose(errno);
        }
        // The writable notifier stays on only while bytes wait and the line lives.
        m_writable.setEnabled(m_lost.isEmpty() && !m_unsent.isEmpty());
    }

    void lose(int error)
    {
        // EIO, and the zero-length read mapped onto it, reads as a hang-up; other errors keep the
        // system's own text.
        m_lost = error == EIO
                     ? QStringLiteral("the line hung up (the device was removed or the far end closed the line)")
                     : systemError(error);
        m_readable.setEnabled(false); // a dead line stays readable
        m_writable.setEnabled(false);
    }

    int m_fd;
    QByteArray m_lockFile; // ours to remove; empty if none
    // Declared after m_fd, so members are initialised with the descriptor already set.
    QSocketNotifier m_readable{m_fd, QSocketNotifier::Read};
    QSocketNotifier m_writable{m_fd, QSocketNotifier::Write};
    QByteArray m_received;
    QByteArray m_unsent;
    QString m_lost;
};

std::unique_ptr<SerialDevice> openDevice(const QString &path, const QString &lockDirectory, const QString &portLabel)
{
    const auto refuse
        = [&](const QString &why) { return LinkError(QStringLiteral("Cannot open %1: %2.").arg(portLabel, why)); };
    // Example: /dev/ttyS0 with /run/lock gives /run/lock/LCK..ttyS0; /dev/pts/3 gives LCK..pts_3.
    const QString lockFile = lockDirectory + QStringLiteral("/LCK..")
                             + path.mid(path.startsWith(QLatin1String("/dev/")) ? 5 : 0).replace(u'/', u'_');
    bool locked = false;
    if (const QString why = takeLockFile(lockFile, locked); !why.isEmpty())
        throw refuse(why);
    // Encoded once so the guard and the device remove exactly the file taken; empty when no lock
    // file was created.
    const QByteArray ownLock = locked ? QFile::encodeName(lockFile) : QByteArray();
    // Removes our lock file on any refusal below; dismissed once the device owns it.
    auto unlock = qScopeGuard([&] {
        if (locked)
            ::unlink(ownLock.constData());
    });

    const QString soleUse = QStringLiteral("another program has opened it for its sole use (if none has it open, one "
                                           "that ended left it in exclusive mode)");
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // EBUSY is what opening a device already in exclusive mode gives.
    if (fd < 0)
        throw refuse(errno == EBUSY ? soleUse
                                    : QStringLiteral("%1. Check that the port exists, that the link cable is plugged "
                                                     "in and that this user may open it (on Linux, membership of "
                                                     "the dialout group)")
                                          .arg(systemError(errno)));
    auto closeDevice = qScopeGuard([fd] { ::close(fd); });
#if defined(TIOCGEXCL)
    int exclusive = 0; // a privileged user opens the device all the same
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0)
        throw refuse(soleUse);
#endif
    // LOCK_NB makes a held flock fail at once with EWOULDBLOCK instead of waiting for it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        throw refuse(errno == EWOULDBLOCK ? QStringLiteral("another program holds a lock (flock) on it")
                                          : QStringLiteral("it cannot be locked (%1)").arg(systemError(errno)));
    termios line{};
    // tcgetattr fails on anything that is not a terminal, so this also checks what the path is.
    if (::tcgetattr(fd, &line) != 0)
        throw refuse(QStringLiteral("it is not a serial port (%1)").arg(systemError(errno)));
    setProbeLine(line);
    // What reached the line before is no answer to anything sent from now on.
    if (::tcsetattr(fd, TCSANOW, &line) != 0 || ::tcflush(fd, TCIFLUSH) != 0 || ::ioctl(fd, TIOCEXCL) != 0)
        throw refuse(QStringLiteral("it cannot be set up (%1)").arg(systemError(errno)));
    // From here the device owns the descriptor and the lock file.
    closeDevice.dismiss();
    unlock.dismiss();
    return std::make_unique<UnixSerialDevice>(fd, ownLock);
}

} // namespace

QString systemPortName(int port)
{
    // Port 1 gives /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

DeviceOpener systemDeviceOpener()
{
#if defined(Q_OS_LINUX)
    return unixDeviceOpener(QStringLiteral("/run/lock"));
#else
    return unixDeviceOpener(QStringLiteral("/var/spool/lock"));
#endif
}

DeviceOpener unixDeviceOpener(const QString &lockDirectory)
{
    // The lock directory is captured by value, so the opener keeps it after the caller's string is
    // gone.
    return [lockDirectory](const QString &path, const QString &portLabel) {
        return openDevice(path, lockDirectory, portLabel);
    };
}

void setProbeLine(termios &line)
{
    ::cfmakeraw(&line); // 8 data bits without parity; a read waits for a byte, which O_NONBLOCK turns into EAGAIN
    // Clearing CSTOPB gives one stop bit and clearing CRTSCTS drops hardware flow control; CLOCAL
    // ignores the modem lines and CREAD turns the receiver on.
    line.c_cflag = (line.c_cflag & ~tcflag_t(CSTOPB | CRTSCTS)) | CLOCAL | CREAD;
    // cfmakeraw already clears IXON; this clears the rest of software flow control.
    line.c_iflag &= ~tcflag_t(IXOFF | IXANY);
    ::cfsetispeed(&line, B300);
    ::cfsetospeed(&line, B300);
}

std::optional<pid_t> lockFileOwner(const QByteArray &content)
{
    pid_t pid = 0;
    bool isNumber = false;
    // Example: the 11 bytes "      1234\n" simplify to "1234" and parse as text; a file exactly
    // sizeof(pid_t) long holding a zero byte is read as a native integer.
    if (content.size() == qsizetype(sizeof pid) && content.contains('\0')) // a binary PID's high bytes are zero
        std::memcpy(&pid, content.constData(), sizeof pid);
    else if (const int ascii = content.simplified().split(' ').value(0).toInt(&isNumber); isNumber)
        pid = ascii;
    // Zero and negative values name no process.
    return pid > 0 ? std::optional(pid) : std::nullopt;
}

QString takeLockFile(const QString &lockFile, bool &taken)
{
    const QByteArray path = QFile::encodeName(lockFile);
    // O_EXCL makes creation atomic, so two programs never both create the file.
    const auto create
        = [&] { return ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644); };
    int fd = create();
    if (fd < 0 && errno == EEXIST) {
        if (QString why = checkLockFile(lockFile); !why.isEmpty())
            return why;
        // One retry only: if another program created the file meanwhile, the EEXIST below reports
        // it.
        fd = create(); // the stale one has gone
    }
    taken = fd >= 0;
    if (fd < 0 && errno == EEXIST)
        return QStringLiteral("another program is taking it (its lock file %1 was created just now)").arg(lockFile);
    if (fd < 0 && errno == ENOENT) // no lock directory: no program here keeps lock files
        return {};
    if (fd < 0)
        return QStringLiteral("its lock file %1 cannot be created (%2)").arg(lockFile, systemError(errno));
    // Ten columns and a newline, as in "      4321\n".
    const QByteArray pid = QByteArray::number(::getpid()).rightJustified(10, ' ') + '\n';
    const ssize_t put = ::write(fd, pid.constData(), size_t(pid.size()));
    const int error = put < 0 ? errno : ENOSPC; // written in part: the disk is full
    ::close(fd);
    if (put == pid.size())
        return {};
    // A file left half written would read as naming no process, so it is removed.
    taken = false;
    ::unlink(path.constData());
    return QStringLiteral("its lock file %1 cannot be written (%2)").arg(lockFile, systemError(error));
}

} // namespace quenwick::link
