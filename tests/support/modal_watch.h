#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class QWidget;

namespace quenwick::testing {

// Watches for modal boxes, so that a test never hangs on one. A box a test
// expects is handed to the answer it registered; any other box is recorded as a
// failure and closed at once.
class ModalWatch final : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(QWidget *box)>;

    static ModalWatch &instance();

    // The next modal box goes to `answer`, which must close it.
    void expect(Answer answer);
    bool allExpectedSeen() const { return m_expected.empty(); }
    int unexpectedCount() const { return m_unexpected; }

private:
    ModalWatch();
    void poll();

    QTimer m_timer;
    std::deque<Answer> m_expected;
    QPointer<QWidget> m_lastHandled; // a new box may reuse a closed one's address
    int m_unexpected = 0;
};

// Presses OK on a message box, first keeping its title and text (when given places to keep them).
ModalWatch::Answer pressOk(QString *title = nullptr, QString *text = nullptr);

} // namespace quenwick::testing
