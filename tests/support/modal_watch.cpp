/*
 * A single watcher, made on first use, polls every 10 ms for a modal box and hands each new one to
 * the oldest answer queued by expect. A box with no answer queued is counted, reported on stderr
 * and closed. While answers are pending, a visible non-modal message box other than the toolkit's
 * error box fails the test.
 */
#include "modal_watch.h"

#include "platform/qt/qt_toolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <cstdio>

namespace quenwick::testing {

namespace {
// A message box shown without blocking the window while the test waits for a
// modal one: the user could go on with the window behind it. Error boxes are
// meant to leave the window usable.
QWidget *boxThatIsNotModal()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && !box->isModal()
            && box->objectName() != QLatin1String(platform::QtToolkit::errorBoxName))
            return box;
    }
    return nullptr;
}

} // namespace

ModalWatch &ModalWatch::instance()
{
    static ModalWatch watch;
    return watch;
}

ModalWatch::ModalWatch()
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalWatch::poll);
    m_timer.start();
}

void ModalWatch::expect(Answer answer)
{
    m_expected.push_back(std::move(answer));
}

void ModalWatch::poll()
{
    QWidget *box = QApplication::activeModalWidget();
    // Only looked for when an answer is waiting; the non-modal box still goes to that answer
    // below, so the test fails but does not hang.
    if (!box && !m_expected.empty()) {
        box = boxThatIsNotModal();
        if (box && box != m_lastHandled) {
            ++m_unexpected;
            const QString fault = QStringLiteral("the box \"%1\" is not modal").arg(box->windowTitle());
            QTest::qFail(qPrintable(fault), __FILE__, __LINE__);
        }
    }
    // A box already answered may stay visible for a tick or more while it closes; skipping it
    // keeps one answer from being spent on it twice.
    if (!box || box == m_lastHandled || !box->isVisible())
        return;
    m_lastHandled = box;
    if (!m_expected.empty()) {
        const Answer answer = std::move(m_expected.front());
        m_expected.pop_front();
        answer(box);
        return;
    }
    ++m_unexpected;
    const auto *messageBox = qobject_cast<QMessageBox *>(box);
    std::fprintf(stderr, "FAIL! unexpected modal box \"%s\": %s\n", qPrintable(box->windowTitle()),
                 messageBox ? qPrintable(messageBox->text()) : "(not a message box)");
    box->close();
}

ModalWatch::Answer pressOk(QString *title, QString *text)
{
    return [title, text](QWidget *box) {
        auto *messageBox = qobject_cast<QMessageBox *>(box);
        if (title)
            *title = box->windowTitle();
        if (text && messageBox)
            *text = messageBox->text();
        if (messageBox)
            messageBox->button(QMessageBox::Ok)->click();
        else
            box->close();
    };
}

} // namespace quenwick::testing
