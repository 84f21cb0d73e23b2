// A handler's failing toolkit call, run on the real Qt toolkit and on the fake:
// the user (the error box) and the tests (the fake's errors) read the same words.

#include "app/main_window_layout.h"
#include "platform/fake/fake_toolkit.h"
#include "platform/qt/qt_toolkit.h"
#include "test_main.h"

#include <QMessageBox>

#include <functional>
#include <map>

using namespace quenwick;

namespace {

using Call = std::function<void(platform::Toolkit &)>;

// Calls the form check cannot see: the controls used are not declared.
const std::map<QString, Call> &failingCalls()
{
    // Keyed by description so that a data row can name its call. The function-local static is
    // built once, on first use.
    static const std::map<QString, Call> calls{
        {QStringLiteral("list row into the text box"),
         [](platform::Toolkit &toolkit) { toolkit.listAdd(QStringLiteral("txtLog"), QStringLiteral("row")); }},
        {QStringLiteral("no such timer"),
         [](platform::Toolkit &toolkit) { toolkit.setTimerEnabled(QStringLiteral("Timer9"), true); }},
        {QStringLiteral("text of a list"),
         [](platform::Toolkit &toolkit) { toolkit.setText(QStringLiteral("lstFolder"), QStringLiteral("x")); }},
        {QStringLiteral("picture into a frame"),
         [](platform::Toolkit &toolkit) { toolkit.paintPicture(QStringLiteral("Frame1"), QImage()); }},
        {QStringLiteral("row past the end"),
         [](platform::Toolkit &toolkit) { toolkit.listSelect(QStringLiteral("lstFolder"), 3); }},
    };
    return calls;
}

// The toolkit is captured by reference, so it must outlive every dispatch of Command1_Click on
// this form.
platform::Form formCalling(platform::Toolkit &toolkit, const Call &call)
{
    return {app::mainWindowLayout(), {{QStringLiteral("Command1_Click"), [&toolkit, call] { call(toolkit); }}}, {}};
}

} // namespace

class TestToolkitErrors : public QObject {
    Q_OBJECT

private slots:
    void sameWordsOnBothToolkits_data();
    void sameWordsOnBothToolkits();
};

void TestToolkitErrors::sameWordsOnBothToolkits_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("message");

    // Each message quotes the control's name and states the kind that was looked for.
    QTest::newRow("list box") << "list row into the text box"
                              << R"(the window has no list box named "txtLog")";
    QTest::newRow("timer") << "no such timer"
                           << R"(the window has no timer named "Timer9")";
    QTest::newRow("text box") << "text of a list"
                              << R"(the window has no text box named "lstFolder")";
    QTest::newRow("picture box") << "picture into a frame"
                                 << R"(the window has no picture box named "Frame1")";
    // The row message is the exception: it gives the index and the list's name, unquoted.
    QTest::newRow("row") << "row past the end"
                         << "row 3 is out of range for lstFolder";
}

void TestToolkitErrors::sameWordsOnBothToolkits()
{
    QFETCH(QString, call);
    QFETCH(QString, message);
    // at throws std::out_of_range if a row names a call that is not in the map, so row
    // descriptions and map keys must match.
    const Call &failing = failingCalls().at(call);

    platform::FakeToolkit fake;
    // Each toolkit gets a form whose handler calls that same toolkit, so each reports its own
    // failure.
    fake.open(formCalling(fake, failing));
    fake.dispatch(QStringLiteral("Command1_Click"));

    platform::QtToolkit qt;
    qt.open(formCalling(qt, failing));
    qt.dispatch(QStringLiteral("Command1_Click"));
    // Looked up by the error box's object name among the children of the already open window.
    auto *box = qt.window()->findChild<QMessageBox *>(QLatin1String(platform::QtToolkit::errorBoxName));
    QVERIFY2(box, "the Qt toolkit showed no error");

    // The fake must collect exactly one error, word for word the same as the text of the Qt box.
    QCOMPARE(fake.errors(), QStringList{message});
    QCOMPARE(box->text(), message);
}

QUENWICK_TEST_MAIN(TestToolkitErrors)
#include "tst_toolkit_errors.moc"
