#include "modal_watch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace quenwick::testing {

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
