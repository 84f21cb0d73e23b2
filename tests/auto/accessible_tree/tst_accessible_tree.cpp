// The controls hidden for the whole run, as assistive tools would find them
// through Qt's accessibility interfaces, in process: even an interface that a
// tool got hold of outside the tree (from an event, say) offers nothing to use.
// The accessibility test reads the rest of the tree over the bus.

#include "qt_program.h"
#include "test_main.h"

#include <QAccessible>
#include <QMainWindow>

#include <memory>

using namespace quenwick;

class TestAccessibleTree : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void hiddenControlsOfferNothing_data();
    void hiddenControlsOfferNothing();

private:
    std::unique_ptr<testing::QtProgram> m_program;
};

void TestAccessibleTree::initTestCase()
{
    m_program = std::make_unique<testing::QtProgram>();
    m_program->open();
}

void TestAccessibleTree::hiddenControlsOfferNothing_data()
{
    QTest::addColumn<QString>("control");
    for (const char *hidden : {"Command8", "txtLog", "Picture1"})
        QTest::newRow(hidden) << QString::fromLatin1(hidden);
}

void TestAccessibleTree::hiddenControlsOfferNothing()
{
    QFETCH(QString, control);
    QWidget *widget = m_program->window()->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *found = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(found);
    QVERIFY2(!found->actionInterface(), "it offers actions");
    QVERIFY2(!found->textInterface() && !found->editableTextInterface(), "its text can be read or edited");
    QCOMPARE(found->childCount(), 0);
    QVERIFY2(found->state().invisible, "it is not marked invisible");
    QAccessibleInterface *parent = QAccessible::queryAccessibleInterface(widget->parentWidget());
    QCOMPARE(parent->indexOfChild(found), -1);
    for (int i = 0; i < parent->childCount(); ++i)
        QVERIFY2(parent->child(i)->object() != widget, "its parent lists it among its children");
}

QUENWICK_TEST_MAIN(TestAccessibleTree)
#include "tst_accessible_tree.moc"
