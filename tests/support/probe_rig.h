#pragma once

#include "app/main_form.h"
#include "link/system/unix_serial_device.h"
#include "platform/qt/qt_toolkit.h"
#include "pseudo_terminal.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QAction;
class QPlainTextEdit;

namespace quenwick::testing {

inline const QString waitingLine = QStringLiteral("^Waiting^\r\n");
inline const QString receivingLine = QStringLiteral("^Receiving^\r\n");

// The main window on the real toolkit for the link probe: its serial port is
// whatever `portPath` names, and its lock directory is a fresh one of its own.
// `open` opens the port's device; by default as on Unix, with that lock directory.
// Opening it answers the start-up notice.
struct ProbeRig {
    explicit ProbeRig(link::DeviceOpener open = {});

    // The log as the window shows it (the editor's own document), each line ended by CR LF.
    QString log() const;
    QPlainTextEdit *logBox() const;
    QAction *exitAction() const;
    QString lockFilePath() const; // where a program holding `portPath` keeps its lock file

    // Clicks Command8; the probe runs inside the click. A probe still running
    // after `limitMs` is ended (endProgram), so that a hang fails the test (this
    // returns false) instead of the run.
    bool probe(int limitMs = 15000);
    // Ends the program through Exit. If Exit leaves it running, that fails the
    // test at once, and the close box ends it, so that the test does not hang.
    void endProgram();

    // The texts of the error boxes on screen, oldest first; closeErrorBoxes() presses OK on each.
    QStringList errors() const;
    void closeErrorBoxes();
    QWidget *errorBox() const; // the newest on screen, or null

    QString portPath;
    int askedPort = 0;
    QTemporaryDir lockDirectory;
    platform::QtToolkit toolkit;
    link::SystemSerialPort port;
    app::MainForm mainForm;
};

// Plays the calculator: runs `action` from the event loop, once, as soon as the
// window shows "^Waiting^" at the end of its log (the probe waits for the answer).
class WhenWaiting {
public:
    WhenWaiting(ProbeRig &rig, std::function<void()> action);
    bool ran() const { return m_ran; }

private:
    QObject m_context; // ends the watch with this object
    std::function<void()> m_action;
    bool m_ran = false;
};

// A probe rig whose serial port is a fresh pseudo-terminal, the test on its far end.
struct LineRig : ProbeRig {
    explicit LineRig(link::DeviceOpener open = {})
        : ProbeRig(std::move(open))
    {
        portPath = pty.slavePath();
    }

    // The probe message as the far end receives it (whatever came within 2 s, up to four bytes).
    QByteArray takeMessage() { return pty.read(4, 2000); }
    // Plays a calculator that takes the message and answers once the probe waits.
    WhenWaiting answerWhenWaiting(const QByteArray &answer)
    {
        return {*this, [this, answer] {
                    takeMessage();
                    pty.write(answer);
                }};
    }

    PseudoTerminal pty;
};

} // namespace quenwick::testing
