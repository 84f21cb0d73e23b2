/*
 * Builds a main window whose serial port resolves any port number to portPath, and reads back what
 * the window shows: its log, its exit action and the toolkit's error boxes. probe clicks the probe
 * button under a timer that ends the program if the probe runs too long. WhenWaiting watches the
 * log and runs a test's action once the probe logs that it is waiting.
 */
#include "probe_rig.h"

#include "open_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace quenwick::testing {

namespace {

QList<QMessageBox *> errorBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->objectName() == QLatin1String(platform::QtToolkit::errorBoxName))
            boxes.append(box);
    }
    return boxes;
}

} // namespace

ProbeRig::ProbeRig(link::DeviceOpener open)
    : port(
        [this](int number) {
            // Read when the port is looked up, not here, so a portPath set after construction, as
            // LineRig does, is the one used.
            askedPort = number;
            return portPath;
        },
        open ? std::move(open) : link::unixDeviceOpener(lockDirectory.path()))
    , mainForm(toolkit, port)
{
    openMainWindow(toolkit, mainForm);
}

QPlainTextEdit *ProbeRig::logBox() const
{
    return toolkit.window()->findChild<QPlainTextEdit *>(QStringLiteral("txtLog"));
}

QString ProbeRig::log() const
{
    // The editor keeps each line as a paragraph; a line's end is a paragraph break.
    return logBox()->document()->toPlainText().replace(u'\n', QLatin1String("\r\n"));
}

QAction *ProbeRig::exitAction() const
{
    return toolkit.window()->findChild<QAction *>(QStringLiteral("mnuProgExit"));
}

QString ProbeRig::lockFilePath() const
{
    // Drops the first five characters and turns slashes into underscores: "/dev/pts/3" gives
    // "LCK..pts_3".
    return lockDirectory.filePath(QStringLiteral("LCK..") + portPath.mid(5).replace(u'/', u'_'));
}

bool ProbeRig::probe(int limitMs)
{
    auto *button = toolkit.window()->findChild<QPushButton *>(QStringLiteral("Command8"));
    if (!button)
        return false;
    bool overran = false;
    QTimer guard;
    guard.setSingleShot(true);
    // The guard can only fire while the probe, running inside click, lets the event loop turn;
    // being local, it cannot fire once probe returns.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        overran = true;
        endProgram();
    });
    guard.start(limitMs);
    button->click();
    return !overran;
}

void ProbeRig::endProgram()
{
    exitAction()->trigger();
    if (toolkit.ended())
        return;
    QTest::qFail("Program > Exit did not end the program", __FILE__, __LINE__);
    toolkit.dispatch(QStringLiteral("Form_Unload"));
}

QStringList ProbeRig::errors() const
{
    QStringList texts;
    for (const QMessageBox *box : errorBoxes())
        texts.append(box->text());
    return texts;
}

QWidget *ProbeRig::errorBox() const
{
    const QList<QMessageBox *> boxes = errorBoxes();
    return boxes.isEmpty() ? nullptr : boxes.back();
}

void ProbeRig::closeErrorBoxes()
{
    for (QMessageBox *box : errorBoxes())
        box->button(QMessageBox::Ok)->click();
}

WhenWaiting::WhenWaiting(ProbeRig &rig, std::function<void()> action)
    : m_action(std::move(action))
{
    // Only text added after this point counts, and m_context as receiver drops the connection when
    // this object goes.
    QObject::connect(rig.logBox(), &QPlainTextEdit::textChanged, &m_context, [this, &rig, logged = rig.log().size()] {
        if (m_ran)
            return;
        const QString added = rig.log().mid(logged);
        if (added != waitingLine) {
            // A misspelt marker would leave the test waiting for ever: end the probe now.
            QTest::qFail(qPrintable(QStringLiteral("the probe logged \"%1\" where it waits, not \"%2\"")
                                        .arg(added.trimmed(), waitingLine.trimmed())),
                         __FILE__, __LINE__);
            rig.endProgram();
            return;
        }
        m_ran = true;
        // From the event loop, not from inside the probe's addition to the log.
        QTimer::singleShot(0, &m_context, [this] { m_action(); });
    });
}

} // namespace quenwick::testing
