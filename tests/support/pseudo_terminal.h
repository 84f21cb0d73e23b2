#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <termios.h>

namespace quenwick::testing {

// A pseudo-terminal pair standing in for a serial line. The program opens the
// slave side by its path; the test plays the calculator on the master side.
// The line starts raw (no echo, no translation), so that bytes pass unchanged.
class PseudoTerminal {
public:
    PseudoTerminal(); // throws std::runtime_error if the system has no pseudo-terminal to give
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    QString slavePath() const { return m_slavePath; }

    // Reads until `count` bytes have come or `timeoutMs` has passed; returns what came.
    QByteArray read(int count, int timeoutMs);
    // Reads what arrives until the line has been quiet for `quietMs`.
    QByteArray readUntilQuiet(int quietMs);
    // Writes all of `bytes` within `timeoutMs`; false if they could not be written.
    bool write(const QByteArray &bytes, int timeoutMs = 1000);

    // Writes as much of `bytes` as the line takes now, without waiting; returns how much.
    qsizetype writeWhatFits(const QByteArray &bytes);

    // The line settings the slave side set (the master reports the slave's termios).
    std::optional<termios> lineSettings() const;

    // Hangs up the line: the slave side sees the far end gone.
    void closeMaster();

private:
    int m_master = -1;
    QString m_slavePath;
};

} // namespace quenwick::testing
