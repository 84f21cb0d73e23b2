// The demo script played in real time on the real window: the lists fill and
// select as scripted, and the live panel goes from white to the snapshot, which
// survives the window being covered, hidden and minimized.

#include "app/main_form.h"
#include "link/qt_serial_port.h"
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

constexpr int scriptTimeoutMs = 10'000;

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
    void playsTheScriptOnTheWindow();
};

void TestLiveScreen::playsTheScriptOnTheWindow()
{
    platform::QtToolkit toolkit;
    link::QtSerialPort neverOpened;
    app::MainForm mainForm(toolkit, neverOpened);
    testing::openMainWindow(toolkit, mainForm);
    QWidget *window = toolkit.window();
    QVERIFY(window);
    auto *picLive = window->findChild<platform::PictureBox *>(QStringLiteral("picLive"));
    auto *lstFolder = window->findChild<QListWidget *>(QStringLiteral("lstFolder"));
    auto *lstFiles = window->findChild<QListWidget *>(QStringLiteral("lstFiles"));
    QVERIFY(picLive && lstFolder && lstFiles);
    QCOMPARE(picLive->contentsRect().size(), QSize(160, 100));
    const QImage snapshot = testing::snapshotPicture();
    QCOMPARE(snapshot.size(), QSize(160, 100));

    // The last file comes 2.5 s before the snapshot: the panel is still white.
    QTRY_COMPARE_WITH_TIMEOUT(lstFiles->count(), 6, scriptTimeoutMs);
    QCOMPARE(painted(picLive), testing::blankPanel());

    QTRY_COMPARE_WITH_TIMEOUT(painted(picLive), snapshot, scriptTimeoutMs);
    QCOMPARE(rows(lstFolder), (QStringList{"asteroids", "games", "main", "science"}));
    QCOMPARE(lstFolder->currentRow(), 2);
    QCOMPARE(lstFolder->selectedItems(), QList<QListWidgetItem *>{lstFolder->item(2)});
    QCOMPARE(rows(lstFiles), (QStringList{"dumprom  ASM  2191 *", "g1       STR  13   #", "g2       STR  13   #",
                                          "g3       STR  13   #", "g4       STR  13   #", "guard22  PRGM 3446 *"}));
    QCOMPARE(lstFiles->currentRow(), 0);
    QCOMPARE(lstFiles->selectedItems(), QList<QListWidgetItem *>{lstFiles->item(0)});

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
        QVERIFY2(painted(picLive) == snapshot, what);
    }
}

QUENWICK_TEST_MAIN(TestLiveScreen)
#include "tst_live_screen.moc"
