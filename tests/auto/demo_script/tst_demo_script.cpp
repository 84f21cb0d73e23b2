// The timed demo script on the fake toolkit's virtual clock: what the lists,
// the timers and the live panel show at each moment, and how the script copes
// with stray ticks, the user's own selections and the end of the program.

#include "expected_texts.h"
#include "fake_program.h"
#include "panel_pictures.h"
#include "test_main.h"

#include <QImage>

using namespace quenwick;

namespace {

// Object names by which the fake toolkit is asked for the folder list, the file list and the live
// picture; each one must match a control of the window the program opens.
const QString lstFolder = QStringLiteral("lstFolder");
const QString lstFiles = QStringLiteral("lstFiles");
const QString picLive = QStringLiteral("picLive");

// File rows exactly as the file list shows them. In string order "dumprom" comes before "g1", and
// "guard22" comes after "g4" because '4' sorts before 'u', so allFiles below is the list's final
// order.
const QString dumprom = QStringLiteral("dumprom  ASM  2191 *");
const QString g1 = QStringLiteral("g1       STR  13   #");
const QString g2 = QStringLiteral("g2       STR  13   #");
const QString g3 = QStringLiteral("g3       STR  13   #");
const QString g4 = QStringLiteral("g4       STR  13   #");
const QString guard22 = QStringLiteral("guard22  PRGM 3446 *");

using Program = testing::FakeProgram;

// Everything the script can change.
struct Shown {
    // Rows of the folder list in display order; a selected row of -1 means nothing is selected.
    QStringList folders;
    int folderRow = -1;
    QStringList files;
    int fileRow = -1;
    QStringList timers;
    // The live panel's pixels, compared against testing::blankPanel() or
    // testing::snapshotPicture() as a whole image.
    QImage screen;
};

// Reads all six things in one go so that a later call can show whether anything changed. The brace
// list fills Shown's fields in declaration order, so it must follow any reordering of the struct.
Shown shown(const platform::FakeToolkit &toolkit)
{
    return {toolkit.rows(lstFolder),       toolkit.selectedRow(lstFolder), toolkit.rows(lstFiles),
            toolkit.selectedRow(lstFiles), toolkit.enabledTimers(),        toolkit.canvas(picLive)};
}

// What the handlers, or the test's own scheduled actions, raised: one per line.
QByteArray errorsOf(const platform::FakeToolkit &toolkit)
{
    // Joins the errors into one UTF-8 message so that QVERIFY2 prints them all when the list is
    // not empty.
    return toolkit.errors().join(u'\n').toUtf8();
}

// Checks field by field so a failure names the first value that differs. A failing QCOMPARE
// returns only from this helper, so callers that go on must check QTest::currentTestFailed().
void compareShown(const Shown &actual, const Shown &expected)
{
    QCOMPARE(actual.folders, expected.folders);
    QCOMPARE(actual.folderRow, expected.folderRow);
    QCOMPARE(actual.files, expected.files);
    QCOMPARE(actual.fileRow, expected.fileRow);
    QCOMPARE(actual.timers, expected.timers);
    QCOMPARE(actual.screen, expected.screen);
}

} // namespace

class TestDemoScript : public QObject {
    Q_OBJECT

private slots:
    void timeline_data();
    void timeline();
    void aStallIsNotMadeUp_data();
    void aStallIsNotMadeUp();
    void ticksAfterTheLastEntryDoNothing_data();
    void ticksAfterTheLastEntryDoNothing();
    void userSelectionDoesNotStopTheScript_data();
    void userSelectionDoesNotStopTheScript();
    void endingStopsEveryLaterTick_data();
    void endingStopsEveryLaterTick();
};

// Each row is one instant on the virtual clock and what must show then. Timer1 runs until 500 ms
// and then hands over to Timer2. Timer2 adds a folder every 500 ms from 1000 to 2500. Timer4 then
// adds a file every 250 ms from 2750 to 4000. Timer3 then waits 2500 ms until the snapshot at
// 6500. The "just before" rows one millisecond early prove that each step lands on its deadline
// and not sooner.
void TestDemoScript::timeline_data()
{
    QTest::addColumn<int>("atMs");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<int>("folderRow");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("fileRow");
    QTest::addColumn<QStringList>("timers");
    QTest::addColumn<bool>("painted");

    const QStringList allFolders{"asteroids", "games", "main", "science"};
    const QStringList allFiles{dumprom, g1, g2, g3, g4, guard22};
    // Each folder and file goes to its sorted place, not to the end.
    QTest::newRow("shown") << 0 << QStringList() << -1 << QStringList() << -1 << QStringList{"Timer1"} << false;
    QTest::newRow("just before Timer1") << 499 << QStringList() << -1 << QStringList() << -1 << QStringList{"Timer1"}
                                        << false;
    QTest::newRow("Timer1 hands over") << 500 << QStringList() << -1 << QStringList() << -1 << QStringList{"Timer2"}
                                       << false;
    QTest::newRow("just before main") << 999 << QStringList() << -1 << QStringList() << -1 << QStringList{"Timer2"}
                                      << false;
    // "asteroids" at 1500 is placed before "main", and "games" at 2000 between them.
    QTest::newRow("main") << 1000 << QStringList{"main"} << -1 << QStringList() << -1 << QStringList{"Timer2"} << false;
    QTest::newRow("asteroids") << 1500 << QStringList{"asteroids", "main"} << -1 << QStringList() << -1
                               << QStringList{"Timer2"} << false;
    QTest::newRow("games") << 2000 << QStringList{"asteroids", "games", "main"} << -1 << QStringList() << -1
                           << QStringList{"Timer2"} << false;
    QTest::newRow("just before science") << 2499 << QStringList{"asteroids", "games", "main"} << -1 << QStringList()
                                         << -1 << QStringList{"Timer2"} << false;
    // The fourth folder ends the folder stage. Row 2 is "main" in the sorted list {asteroids,
    // games, main, science}, which the script selects as Timer4 takes over.
    QTest::newRow("science, main selected")
        << 2500 << allFolders << 2 << QStringList() << -1 << QStringList{"Timer4"} << false;
    QTest::newRow("just before dumprom") << 2749 << allFolders << 2 << QStringList() << -1 << QStringList{"Timer4"}
                                         << false;
    QTest::newRow("dumprom") << 2750 << allFolders << 2 << QStringList{dumprom} << -1 << QStringList{"Timer4"} << false;
    QTest::newRow("g1") << 3000 << allFolders << 2 << QStringList{dumprom, g1} << -1 << QStringList{"Timer4"} << false;
    // The g2 and g3 rows at 3250 and 3500 are not listed; the "g4" row shows that all five earlier
    // files are in.
    QTest::newRow("g4") << 3750 << allFolders << 2 << QStringList{dumprom, g1, g2, g3, g4} << -1
                        << QStringList{"Timer4"} << false;
    QTest::newRow("just before guard22") << 3999 << allFolders << 2 << QStringList{dumprom, g1, g2, g3, g4} << -1
                                         << QStringList{"Timer4"} << false;
    // The sixth file ends the file stage. The script selects row 0, dumprom, and Timer3 starts its
    // 2500 ms wait.
    QTest::newRow("guard22, dumprom selected")
        << 4000 << allFolders << 2 << allFiles << 0 << QStringList{"Timer3"} << false;
    QTest::newRow("just before the snapshot")
        << 6499 << allFolders << 2 << allFiles << 0 << QStringList{"Timer3"} << false;
    // Once the panel is painted, no timer stays enabled, and the state stays the same until 10 s,
    // as the last row shows.
    QTest::newRow("snapshot") << 6500 << allFolders << 2 << allFiles << 0 << QStringList() << true;
    QTest::newRow("long after") << 10'000 << allFolders << 2 << allFiles << 0 << QStringList() << true;
}

void TestDemoScript::timeline()
{
    QFETCH(int, atMs);
    QFETCH(QStringList, folders);
    QFETCH(int, folderRow);
    QFETCH(QStringList, files);
    QFETCH(int, fileRow);
    QFETCH(QStringList, timers);
    QFETCH(bool, painted);

    // A fresh program per row, so each instant is reached from time zero without carrying state
    // from earlier rows.
    Program program;
    program.toolkit.advanceTo(atMs);

    compareShown(shown(program.toolkit), {folders, folderRow, files, fileRow, timers,
                                          painted ? testing::snapshotPicture() : testing::blankPanel()});
    // The notice came with the window, before any tick, and stays the only box.
    QCOMPARE(program.toolkit.boxes().size(), size_t(1));
    QCOMPARE(program.toolkit.boxes()[0].title, testing::expectedNoticeTitle);
    // The handlers must raise nothing at any instant; a failure message lists what they raised.
    QVERIFY2(program.toolkit.errors().isEmpty(), errorsOf(program.toolkit));
}

// Each row stalls the virtual clock once, at stallAtMs for stallMs, and lists the eleven times at
// which things appear.
void TestDemoScript::aStallIsNotMadeUp_data()
{
    QTest::addColumn<int>("stallAtMs");
    QTest::addColumn<int>("stallMs");
    // When each of the four folders, then each of the six files, then the snapshot appears.
    QTest::addColumn<QList<std::int64_t>>("shownAtMs");

    QTest::newRow("no stall") << 0 << 0
                              << QList<std::int64_t>{1000, 1500, 2000, 2500, 2750, 3000, 3250, 3500, 3750, 4000, 6500};
    // Within the tolerance a late tick keeps to its deadline, and so does the rest.
    QTest::newRow("a hiccup") << 1450 << 80
                              << QList<std::int64_t>{1000, 1530, 2000, 2500, 2750, 3000, 3250, 3500, 3750, 4000, 6500};
    // One late tick, then a full interval; the next stage counts from its late start.
    QTest::newRow("stopped 1.6 s in the folder stage")
        << 1200 << 1600 << QList<std::int64_t>{1000, 2800, 3300, 3800, 4050, 4300, 4550, 4800, 5050, 5300, 7800};
    // Timer1's 500 ms tick fires at 1200, when the stall ends. The folder stage counts from there:
    // 1700, 2200, 2700, 3200. The files follow at 3450 to 4700, and the snapshot at 7200.
    QTest::newRow("stopped before the first tick")
        << 200 << 1000 << QList<std::int64_t>{1700, 2200, 2700, 3200, 3450, 3700, 3950, 4200, 4450, 4700, 7200};
    // Only the snapshot moves: due at 6500, it comes when the stall ends, at 8000.
    QTest::newRow("stopped in the screen stage")
        << 5000 << 3000 << QList<std::int64_t>{1000, 1500, 2000, 2500, 2750, 3000, 3250, 3500, 3750, 4000, 8000};
}

void TestDemoScript::aStallIsNotMadeUp()
{
    QFETCH(int, stallAtMs);
    QFETCH(int, stallMs);
    QFETCH(QList<std::int64_t>, shownAtMs);

    Program program;
    // The stall runs as a scheduled action of the virtual clock, at stallAtMs, between the
    // script's ticks.
    program.toolkit.schedule(stallAtMs, [&] { program.toolkit.stall(stallMs); });
    QList<std::int64_t> seenAtMs;
    qsizetype entries = 0;
    // Steps one millisecond at a time and records the clock's own now() rather than ms, since a
    // stall can carry the clock past the loop's ms.
    for (std::int64_t ms = 0; ms <= 10'000; ++ms) {
        program.toolkit.advanceTo(ms);
        const qsizetype now = program.toolkit.rows(lstFolder).size() + program.toolkit.rows(lstFiles).size();
        // A step can add more than one row; each one counts, and each one gets this step's time.
        for (; entries < now; ++entries)
            seenAtMs.append(program.toolkit.now());
        // Once all ten rows are in, the first change of the panel from blank is recorded; the size
        // check keeps the snapshot from being recorded again on later steps.
        if (entries == 10 && seenAtMs.size() == 10 && program.toolkit.canvas(picLive) != testing::blankPanel())
            seenAtMs.append(program.toolkit.now());
    }
    QVERIFY2(program.toolkit.errors().isEmpty(), errorsOf(program.toolkit));
    QCOMPARE(seenAtMs, shownAtMs);
}

// Each row dispatches tick handlers by name after the stage they belong to has ended: the folders
// end at 2500, the files at 4000 and the snapshot at 6500.
void TestDemoScript::ticksAfterTheLastEntryDoNothing_data()
{
    QTest::addColumn<int>("atMs");
    QTest::addColumn<QStringList>("ticks");

    QTest::newRow("folder tick in the file stage") << 3100 << QStringList{"Timer2_Timer", "Timer2_Timer"};
    QTest::newRow("file tick in the screen stage") << 4100 << QStringList{"Timer4_Timer", "Timer4_Timer"};
    QTest::newRow("both after the snapshot") << 7000 << QStringList{"Timer2_Timer", "Timer4_Timer", "Timer2_Timer"};
}

void TestDemoScript::ticksAfterTheLastEntryDoNothing()
{
    QFETCH(int, atMs);
    QFETCH(QStringList, ticks);

    Program program;
    // A second program, left alone, gives the reference for the final state.
    Program undisturbed;
    program.toolkit.advanceTo(atMs);
    // Away from the script's choice, so that selecting it again would show.
    for (const QString &list : {lstFolder, lstFiles}) {
        // Only lists with at least two rows can move away from the script's choice. At 3100, for
        // example, the file list has dumprom and g1, so row 1 is chosen.
        if (program.toolkit.rows(list).size() > 1)
            program.toolkit.listSelect(list, 1);
    }
    const Shown before = shown(program.toolkit);
    for (const QString &tick : ticks)
        program.toolkit.dispatch(tick);
    compareShown(shown(program.toolkit), before);
    // A mismatch inside compareShown does not end this function, so the test stops here by hand.
    if (QTest::currentTestFailed())
        return;

    // Nor do they disturb what the script does next.
    program.toolkit.advanceTo(10'000);
    undisturbed.toolkit.advanceTo(10'000);
    const Shown expected = shown(undisturbed.toolkit);
    // The selected rows are left out, since this program's selection was moved by hand above.
    QCOMPARE(program.toolkit.rows(lstFolder), expected.folders);
    QCOMPARE(program.toolkit.rows(lstFiles), expected.files);
    QCOMPARE(program.toolkit.enabledTimers(), expected.timers);
    QCOMPARE(program.toolkit.canvas(picLive), expected.screen);
}

// Each row has a user pick a row at atMs and gives the row that must be selected at the end.
void TestDemoScript::userSelectionDoesNotStopTheScript_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("atMs");
    QTest::addColumn<int>("selectedAtEnd");

    // At 1600 the user picks folder row 0, but the script still selects row 2, "main", when it
    // adds the fourth folder at 2500.
    QTest::newRow("folder picked mid-stage") << lstFolder << 0 << 1600 << 2;
    // At 3300 g2 is the third file in, so row 2 exists. The script's selection of row 0 at 4000
    // replaces it.
    QTest::newRow("file picked mid-stage") << lstFiles << 2 << 3300 << 0;
    // The script selects once; a later choice of the user's stands.
    QTest::newRow("folder picked after its stage") << lstFolder << 3 << 3100 << 3;
    QTest::newRow("file picked after its stage") << lstFiles << 5 << 5000 << 5;
}

void TestDemoScript::userSelectionDoesNotStopTheScript()
{
    QFETCH(QString, list);
    QFETCH(int, row);
    QFETCH(int, atMs);
    QFETCH(int, selectedAtEnd);

    Program program;
    // The pick runs as a scheduled action at atMs, which is how a user event between ticks would
    // reach the program.
    program.toolkit.schedule(atMs, [&] { program.toolkit.listSelect(list, row); });
    program.toolkit.advanceTo(atMs);
    // A row the script has not added yet: the user could not have picked it.
    QVERIFY2(program.toolkit.errors().isEmpty(), errorsOf(program.toolkit));
    // The pick took effect at once.
    QCOMPARE(program.toolkit.selectedRow(list), row);
    program.toolkit.advanceTo(10'000);

    QCOMPARE(program.toolkit.selectedRow(list), selectedAtEnd);
    // The script still finished both lists and the snapshot despite the user's pick.
    QCOMPARE(program.toolkit.rows(lstFolder).size(), 4);
    QCOMPARE(program.toolkit.rows(lstFiles).size(), 6);
    QCOMPARE(program.toolkit.canvas(picLive), testing::snapshotPicture());
}

// Every moment is crossed with both ending events, giving 14 rows such as "Form_Unload, before
// Timer1".
void TestDemoScript::endingStopsEveryLaterTick_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("atMs");

    const std::pair<const char *, int> moments[] = {
        {"before Timer1", 250},
        {"folder stage, no folder yet", 750},
        {"folder stage, two folders", 1750},
        {"file stage, no file yet", 2600},
        {"file stage, three files", 3400},
        {"screen stage", 5000},
        {"after the snapshot", 8000},
    };
    // The close box and Exit (its menu item or Ctrl+Q) end the program alike.
    for (const char *event : {"Form_Unload", "mnuProgExit_Click"}) {
        for (const auto &[moment, atMs] : moments)
            QTest::newRow(QByteArray(event).append(", ").append(moment).constData())
                << QString::fromLatin1(event) << atMs;
    }
}

void TestDemoScript::endingStopsEveryLaterTick()
{
    QFETCH(QString, event);
    QFETCH(int, atMs);

    Program program;
    Shown atEnd;
    // The state is taken just before the ending event, so it is what the program showed when it
    // ended.
    program.toolkit.schedule(atMs, [&] {
        atEnd = shown(program.toolkit);
        program.toolkit.dispatch(event);
    });
    // 20 s is long after the latest deadline, so any tick still left would have fired.
    program.toolkit.advanceTo(20'000);

    QVERIFY2(program.toolkit.errors().isEmpty(), errorsOf(program.toolkit));
    QVERIFY(program.toolkit.ended());
    // Ending turns every timer off; everything else must have stayed as it was at the end.
    atEnd.timers.clear();
    compareShown(shown(program.toolkit), atEnd);
}

QUENWICK_TEST_MAIN(TestDemoScript)
#include "tst_demo_script.moc"
