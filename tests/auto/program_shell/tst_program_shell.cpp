// Start-up and end, on the fake toolkit: the notice, the ways of ending, and the
// menu items that do nothing.

#include "app/frm_main.h"
#include "link/qt_serial_port.h"
#include "platform/fake/fake_toolkit.h"

#include <QTest>

class TestProgramShell : public QObject {
    Q_OBJECT

private slots:
    void showsTheNoticeBeforeAnythingElse();
    void endsAtOnce_data();
    void endsAtOnce();
    void menuItemsWithoutHandlersDoNothing();

private:
    struct Program {
        platform::FakeToolkit toolkit;
        calclink::QtSerialPort neverOpened;
        app::FrmMain frmMain{toolkit, neverOpened};
        Program() { toolkit.open(frmMain.form()); }
    };
};

void TestProgramShell::showsTheNoticeBeforeAnythingElse()
{
    // Every start shows it again: a fresh program has its own.
    for (int start = 0; start < 2; ++start) {
        Program program;
        QCOMPARE(program.toolkit.boxes().size(), size_t(1));
        QCOMPARE(program.toolkit.boxes()[0].title, QStringLiteral("Quenwick DEMO"));
        QCOMPARE(program.toolkit.boxes()[0].text,
                 QStringLiteral("The following presentation is soley for DEMO purposes.  The demo you are about to try "
                                "has no working functions, it simply acts as if it were linked to your calculator.  "
                                "Send comments or suggestions to demo@quenwick.example.com.  Thanks!"));
        QCOMPARE(program.toolkit.enabledTimers(), QStringList{QStringLiteral("Timer1")});
        QVERIFY(program.toolkit.rows(QStringLiteral("lstFolder")).isEmpty());
    }
}

void TestProgramShell::endsAtOnce_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("atMs");
    QTest::newRow("close box before the first tick") << "Form_Unload" << 100;
    QTest::newRow("close box in the folder stage") << "Form_Unload" << 1200;
    QTest::newRow("Exit in the file stage") << "mnuProgExit_Click" << 3100;
    QTest::newRow("Exit while the snapshot is due") << "mnuProgExit_Click" << 5000;
}

void TestProgramShell::endsAtOnce()
{
    QFETCH(QString, event);
    QFETCH(int, atMs);
    Program program;
    program.toolkit.advanceTo(atMs);
    const QStringList folders = program.toolkit.rows(QStringLiteral("lstFolder"));
    const QStringList files = program.toolkit.rows(QStringLiteral("lstFiles"));

    program.toolkit.raise(event);
    program.toolkit.advanceTo(20'000);

    QVERIFY(program.toolkit.ended());
    QVERIFY(program.toolkit.enabledTimers().isEmpty());
    QCOMPARE(program.toolkit.rows(QStringLiteral("lstFolder")), folders);
    QCOMPARE(program.toolkit.rows(QStringLiteral("lstFiles")), files);
    QVERIFY(program.toolkit.errors().isEmpty());
}

void TestProgramShell::menuItemsWithoutHandlersDoNothing()
{
    Program program;
    for (const char *item : {"mnuProgOpti", "mnuClacSetu", "mnuCalcLink", "mnuCalcUnli", "Command1", "Command7"})
        program.toolkit.raise(QLatin1String(item) + QLatin1String("_Click"));
    program.toolkit.advanceTo(10'000);
    QVERIFY(!program.toolkit.ended());
    QCOMPARE(program.toolkit.boxes().size(), size_t(1));
    QCOMPARE(program.toolkit.rows(QStringLiteral("lstFolder")).size(), 4);
}

QTEST_GUILESS_MAIN(TestProgramShell)
#include "tst_program_shell.moc"
