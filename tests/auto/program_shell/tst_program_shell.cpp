// Start-up on the fake toolkit: the notice, and the menu items that do nothing.
// Each way of ending, at each stage of the script, is in the demo script's test.

#include "expected_texts.h"
#include "fake_program.h"

#include <QTest>

using namespace quenwick;
using Program = testing::FakeProgram;

class TestProgramShell : public QObject {
    Q_OBJECT

private slots:
    void showsTheNoticeBeforeAnythingElse();
    void menuItemsWithoutHandlersDoNothing();
};

void TestProgramShell::showsTheNoticeBeforeAnythingElse()
{
    // Every start shows it again: a fresh program has its own.
    for (int start = 0; start < 2; ++start) {
        Program program;
        QCOMPARE(program.toolkit.boxes().size(), size_t(1));
        QCOMPARE(program.toolkit.boxes()[0].title, testing::expectedNoticeTitle);
        QCOMPARE(program.toolkit.boxes()[0].text, testing::expectedNoticeText);
        QCOMPARE(program.toolkit.enabledTimers(), QStringList{QStringLiteral("Timer1")});
        QVERIFY(program.toolkit.rows(QStringLiteral("lstFolder")).isEmpty());
    }
}

void TestProgramShell::menuItemsWithoutHandlersDoNothing()
{
    Program program;
    for (const char *item : {"mnuProgOpti", "mnuClacSetu", "mnuCalcLink", "mnuCalcUnli", "Command1", "Command7"})
        program.toolkit.dispatch(QLatin1String(item) + QLatin1String("_Click"));
    program.toolkit.advanceTo(10'000);
    QVERIFY(!program.toolkit.ended());
    QCOMPARE(program.toolkit.boxes().size(), size_t(1));
    QCOMPARE(program.toolkit.rows(QStringLiteral("lstFolder")).size(), 4);
}

QTEST_GUILESS_MAIN(TestProgramShell)
#include "tst_program_shell.moc"
