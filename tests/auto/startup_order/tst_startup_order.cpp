// Opening on the real Qt toolkit, which builds its window only when first
// needed: the notice is still the first window shown, and modal; Form_Load
// finds every control both before and after it; the window shows after OK.

#include "app/main_window_layout.h"
#include "modal_watch.h"
#include "platform/qt/qt_toolkit.h"
#include "test_main.h"

#include <QListWidget>
#include <QMessageBox>

using namespace quenwick;

class TestStartupOrder : public QObject {
    Q_OBJECT

private slots:
    void formLoadFindsEveryControlAroundTheModalNotice();
};

void TestStartupOrder::formLoadFindsEveryControlAroundTheModalNotice()
{
    platform::QtToolkit toolkit;
    const QString lstFolder = QStringLiteral("lstFolder");
    const auto formLoad = [&] {
        toolkit.listAdd(lstFolder, QStringLiteral("before the notice"));
        toolkit.messageBox(QStringLiteral("notice"), QStringLiteral("Notice"));
        toolkit.listAdd(lstFolder, QStringLiteral("after the notice"));
        toolkit.setText(QStringLiteral("txtLog"), toolkit.text(QStringLiteral("txtLog")));
        toolkit.paintPicture(QStringLiteral("picLive"), toolkit.picture(QStringLiteral("Picture1")));
    };
    QStringList windowsDuringNotice;
    bool noticeModal = false;
    testing::ModalWatch::instance().expect([&](QWidget *box) {
        noticeModal = box->isModal();
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                windowsDuringNotice.append(widget->windowTitle());
        }
        testing::pressOk()(box);
    });
    toolkit.open({app::mainWindowLayout(), {{QStringLiteral("Form_Load"), formLoad}}, {}});

    QStringList errors; // shown before the window, an error box has no parent
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget);
            box && box->objectName() == QLatin1String(platform::QtToolkit::errorBoxName))
            errors.append(box->text());
    }
    QCOMPARE(errors.join(u'\n'), QString());
    QVERIFY2(testing::ModalWatch::instance().allExpectedSeen(), "no modal notice was shown");
    QCOMPARE(windowsDuringNotice.join(QLatin1String(", ")), QStringLiteral("Notice"));
    QVERIFY(noticeModal);
    QVERIFY(toolkit.window()->isVisible());
    auto *list = toolkit.window()->findChild<QListWidget *>(lstFolder);
    QCOMPARE(list->count(), 2);
}

QUENWICK_TEST_MAIN(TestStartupOrder)
#include "tst_startup_order.moc"
