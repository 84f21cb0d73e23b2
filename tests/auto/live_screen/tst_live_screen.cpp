// The demo script on the real window: the real toolkit's timers fill and select
// the lists and paint the live panel, which keeps what it shows through the
// window being covered, hidden and minimized. The script's timeline itself is
// checked on the virtual clock (demo_script) and measured by the benchmark.

#include "app/main_form.h"
#include "link/system/system_serial_port.h"
#include "modal_watch.h"
#include "open_window.h"
#include "panel_pictures.h"
#include "platform/qt/picture_box.h"
#include "platform/qt/qt_toolkit.h"
#include "test_main.h"

#include <QListWidget>

#include <functional>
#include <utility>

using namespace quenwick;

namespace {

// The script's timers run this many times faster here: the wiring is the same.
constexpr int speedUp = 5;

struct Program {
    platform::QtToolkit toolkit;
    link::SystemSerialPort neverOpened;
    app::MainForm mainForm{toolkit, neverOpened};

    QWidget *window() const { return toolkit.window(); }
    template<typename Widget> Widget *control(const char *name) const
    {
        return window()->findChild<Widget *>(QLatin1String(name));
    }
};

// What the panel really paints inside its border, not just what it keeps.
QImage painted(platform::PictureBox *box)
{
    return box->grab().toImage().copy(box->contentsRect()).convertToFormat(QImage::Format_RGB32);
}

QStringList rows(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

} // namespace

class TestLiveScreen : public QObject {
    Q_OBJECT

private slots:
    void timersDriveTheListsAndThePanel();
    void panelKeepsWhatItShows_data();
    void panelKeepsWhatItShows();
};

void TestLiveScreen::timersDriveTheListsAndThePanel()
{
    Program program;
    platform::Form form = program.mainForm.form();
    for (platform::TimerLayout &timer : form.layout.timers)
        timer.intervalMs /= speedUp;
    testing::ModalWatch::instance().expect(testing::pressOk());
    program.toolkit.open(std::move(form));
    auto *picLive = program.control<platform::PictureBox>("picLive");
    auto *lstFolder = program.control<QListWidget>("lstFolder");
    auto *lstFiles = program.control<QListWidget>("lstFiles");
    QVERIFY(picLive && lstFolder && lstFiles);
    const int scriptMs = 6500 / speedUp;

    // The last file comes a whole screen-stage interval before the snapshot: the panel is still white.
    QTRY_COMPARE_WITH_TIMEOUT(lstFiles->count(), 6, 4 * scriptMs);
    QCOMPARE(painted(picLive), testing::blankPanel());

    QTRY_COMPARE_WITH_TIMEOUT(painted(picLive), testing::snapshotPicture(), 4 * scriptMs);
    QCOMPARE(rows(lstFolder), (QStringList{"asteroids", "games", "main", "science"}));
    QCOMPARE(lstFolder->currentRow(), 2);
    QCOMPARE(lstFolder->selectedItems(), QList<QListWidgetItem *>{lstFolder->item(2)});
    QCOMPARE(rows(lstFiles), (QStringList{"dumprom  ASM  2191 *", "g1       STR  13   #", "g2       STR  13   #",
                                          "g3       STR  13   #", "g4       STR  13   #", "guard22  PRGM 3446 *"}));
    QCOMPARE(lstFiles->currentRow(), 0);
    QCOMPARE(lstFiles->selectedItems(), QList<QListWidgetItem *>{lstFiles->item(0)});
}

void TestLiveScreen::panelKeepsWhatItShows_data()
{
    QTest::addColumn<bool>("snapshotShown");
    QTest::newRow("white, before the screen stage") << false;
    QTest::newRow("the snapshot") << true;
}

void TestLiveScreen::panelKeepsWhatItShows()
{
    QFETCH(bool, snapshotShown);
    Program program;
    testing::openMainWindow(program.toolkit, program.mainForm);
    QWidget *window = program.window();
    auto *picLive = program.control<platform::PictureBox>("picLive");
    QVERIFY(picLive);
    QCOMPARE(picLive->contentsRect().size(), QSize(160, 100));
    if (snapshotShown)
        program.toolkit.paintPicture(QStringLiteral("picLive"), program.toolkit.picture(QStringLiteral("Picture1")));
    const QImage shown = snapshotShown ? testing::snapshotPicture() : testing::blankPanel();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(painted(picLive), shown);

    QWidget cover;
    const std::pair<const char *, std::function<void()>> disturbances[] = {
        {"covered and uncovered",
         [&] {
             cover.setGeometry(window->geometry());
             cover.show();
             cover.raise();
             QVERIFY(QTest::qWaitForWindowExposed(&cover));
             cover.hide();
         }},
        {"hidden and shown",
         [&] {
             window->hide();
             window->show();
         }},
        {"minimized and restored",
         [&] {
             window->showMinimized();
             QTRY_VERIFY(window->isMinimized());
             window->showNormal();
         }},
    };
    for (const auto &[what, disturb] : disturbances) {
        disturb();
        QVERIFY2(QTest::qWaitForWindowExposed(window), what);
        QVERIFY2(painted(picLive) == shown, what);
    }
}

QUENWICK_TEST_MAIN(TestLiveScreen)
#include "tst_live_screen.moc"
