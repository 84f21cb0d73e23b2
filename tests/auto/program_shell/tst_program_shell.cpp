// Start-up on the fake toolkit: the handler table checked against the layout,
// the notice, and the menu items that do nothing. Each way of ending, at each
// stage of the script, is in the demo script's test.

#include "expected_texts.h"
#include "fake_program.h"

#include <QTest>

#include <stdexcept>

using namespace quenwick;
using Program = testing::FakeProgram;

// Each slot builds its own Program, and the first slot also builds its own toolkit, so no state
// carries over between slots or data rows.
class TestProgramShell : public QObject {
    Q_OBJECT

private slots:
    void slipsInTheHandlerTableFailAtOpen_data();
    void slipsInTheHandlerTableFailAtOpen();
    void showsTheNoticeBeforeAnythingElse();
    void menuItemsWithoutHandlersDoNothing();
};

// Each row holds one slip. Either a handler is named for an event the layout never raises, or a
// control is used as a kind it is not. The column that does not apply is left empty, so the name
// quoted in the message is the one column that is set.
void TestProgramShell::slipsInTheHandlerTableFailAtOpen_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("controlUsed");
    QTest::addColumn<int>("usedAs");
    // What the message must say of the slip, besides its name in quotes.
    QTest::addColumn<QString>("named");

    // The UsedAs values travel as int because the column is typed int, and the test casts them
    // back with platform::UsedAs(usedAs).
    const int timer = int(platform::UsedAs::Timer);
    const int listBox = int(platform::UsedAs::ListBox);
    const int textBox = int(platform::UsedAs::TextBox);
    const int pictureBox = int(platform::UsedAs::PictureBox);
    const QString never = QStringLiteral("never raises");
    // Handler rows leave usedAs at 0, which is only read when controlUsed is not empty.
    QTest::newRow("misspelt event") << "Timer2_Tmier" << QString() << 0 << never;
    QTest::newRow("no such timer") << "Timer5_Timer" << QString() << 0 << never;
    QTest::newRow("no such window event") << "Form_Resize" << QString() << 0 << never;
    QTest::newRow("no event at all") << "Command8" << QString() << 0 << never;
    QTest::newRow("a list raises no click") << "lstFolder_Click" << QString() << 0 << never;
    QTest::newRow("a separator raises no click") << "mnuProgSep1_Click" << QString() << 0 << never;
    QTest::newRow("a timer raises no click") << "Timer1_Click" << QString() << 0 << never;
    // In these two rows the name itself is wrong: it is absent, or it belongs to a menu item, so
    // the kind given does not matter.
    QTest::newRow("handlers name a missing control") << QString() << "lstFolders" << listBox << "as a list box";
    QTest::newRow("handlers name a menu item as a control") << QString() << "mnuProgExit" << timer << "as a timer";
    // Each name exists, but as another kind of control than the handlers use.
    QTest::newRow("list rows added to the text box") << QString() << "txtLog" << listBox << "as a list box";
    QTest::newRow("text set in a list") << QString() << "lstFiles" << textBox << "as a text box";
    QTest::newRow("a picture painted into a frame") << QString() << "Frame1" << pictureBox << "as a picture box";
    QTest::newRow("a list switched on as a timer") << QString() << "lstFolder" << timer << "as a timer";
    QTest::newRow("a timer painted into") << QString() << "Timer3" << pictureBox << "as a picture box";
}

// Starts from the main form of a fresh program, adds exactly one slip, and opens that form on a
// second toolkit. The open must throw std::logic_error.
void TestProgramShell::slipsInTheHandlerTableFailAtOpen()
{
    QFETCH(QString, handler);
    QFETCH(QString, controlUsed);
    QFETCH(int, usedAs);
    QFETCH(QString, named);

    Program program;
    // The slip goes into this local Form, which is the one handed to the second toolkit.
    platform::Form form = program.mainForm.form();
    if (!handler.isEmpty())
        form.handlers[handler] = [] {};
    if (!controlUsed.isEmpty())
        form.controlsUsed.append({controlUsed, platform::UsedAs(usedAs)});

    platform::FakeToolkit toolkit;
    try {
        // Reaching the next line means open accepted the form, which fails the row.
        toolkit.open(form);
        QFAIL("the slip went unnoticed");
    } catch (const std::logic_error &error) {
        const QString message = QString::fromUtf8(error.what());
        // One of handler and controlUsed is empty, so joining them gives the single quoted name.
        // For example, the "no such timer" row needs "\"Timer5_Timer\"" and "never raises".
        QVERIFY2(message.contains(u'"' + handler + controlUsed + u'"') && message.contains(named), qPrintable(message));
    }
    // A rejected form must show nothing, not even the notice that a good start shows first.
    QVERIFY(toolkit.boxes().empty());
}

void TestProgramShell::showsTheNoticeBeforeAnythingElse()
{
    // Every start shows it again: a fresh program has its own.
    for (int start = 0; start < 2; ++start) {
        Program program;
        // Exactly one box, the notice, so nothing else was shown at start.
        QCOMPARE(program.toolkit.boxes().size(), size_t(1));
        QCOMPARE(program.toolkit.boxes()[0].title, testing::expectedNoticeTitle);
        QCOMPARE(program.toolkit.boxes()[0].text, testing::expectedNoticeText);
        // Right after start only Timer1 runs and lstFolder has no rows; the last slot sees the
        // list filled once time advances.
        QCOMPARE(program.toolkit.enabledTimers(), QStringList{QStringLiteral("Timer1")});
        QVERIFY(program.toolkit.rows(QStringLiteral("lstFolder")).isEmpty());
    }
}

void TestProgramShell::menuItemsWithoutHandlersDoNothing()
{
    Program program;
    for (const char *item : {"mnuProgOpti", "mnuClacSetu", "mnuCalcLink", "mnuCalcUnli", "Command1", "Command7"})
        program.toolkit.dispatch(QLatin1String(item) + QLatin1String("_Click"));
    // Moving the toolkit's clock to 10'000 lets the started timers run, so the checks below show
    // that the clicks disturbed nothing.
    program.toolkit.advanceTo(10'000);
    QVERIFY(!program.toolkit.ended());
    // Still only the start-up notice, so none of the clicks showed a box.
    QCOMPARE(program.toolkit.boxes().size(), size_t(1));
    // lstFolder holds 4 rows at 10'000 despite the clicks.
    QCOMPARE(program.toolkit.rows(QStringLiteral("lstFolder")).size(), 4);
}

// GUI-less main: nothing in these slots uses a real window.
QTEST_GUILESS_MAIN(TestProgramShell)
#include "tst_program_shell.moc"
