#pragma once

#include "../handler_host.h"
#include "../tick_schedule.h"

#include <QImage>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace quenwick::platform {

// The toolkit operations kept as plain state, with a virtual clock: nothing runs
// until the test moves the clock, and then every timer tick and scheduled action
// runs at its exact virtual time, in order. Message boxes are recorded and
// answered with OK at once.
class FakeToolkit final : public HandlerHost {
public:
    struct Box {
        QString text;
        QString title;
    };

    // Runs everything due up to and including virtual time `ms`.
    void advanceTo(std::int64_t ms);
    // The process stops for `ms`, as under a debugger or a suspended laptop:
    // the clock moves on and nothing runs meanwhile.
    void stall(std::int64_t ms);
    // Runs `action` (a user's click, say) at virtual time `ms`, as an event. An
    // error it throws goes to errors(), naming the action's time.
    void schedule(std::int64_t ms, std::function<void()> action);

    std::int64_t now() const { return m_now; }
    QStringList enabledTimers() const;
    QStringList rows(const QString &list) const;
    int selectedRow(const QString &list) const;
    QImage canvas(const QString &pictureBox) const;
    const std::vector<Box> &boxes() const { return m_boxes; }
    // Errors raised by handlers and by scheduled actions, in order.
    const QStringList &errors() const { return m_errors; }

    void messageBox(const QString &text, const QString &title) override;
    void listAdd(const QString &list, const QString &item) override;
    void listSelect(const QString &list, int row) override;
    QImage picture(const QString &pictureBox) const override;
    void paintPicture(const QString &pictureBox, const QImage &picture) override;
    QString text(const QString &textBox) const override;
    void setText(const QString &textBox, const QString &text) override;
    void appendText(const QString &textBox, const QString &text) override;

private:
    struct Timer {
        TickSchedule schedule;
        bool enabled = false;
        std::uint64_t order = 0; // ties go to the timer enabled first
    };
    struct List {
        bool sorted = false;
        QStringList rows;
        int selected = -1;
    };
    struct PictureBoxState {
        QImage stored;
        QImage canvas;
    };
    struct Action {
        std::int64_t due;
        std::uint64_t order;
        std::function<void()> run;
    };

    Clock::time_point clockNow() const override;
    void prepareWindow(const WindowLayout &layout) override;
    void showWindow() override { }
    void closeWindow() override { }
    void reportError(const QString &message) override { m_errors.append(message); }
    QStringList timerNames() const override;
    bool timerActive(const QString &timer) const override;
    void startTimer(const QString &timer, Clock::time_point from) override;
    void stopTimer(const QString &timer) override;
    void handlePendingEvents() override;
    void sleepThenHandleEvents() override;

    // Runs the earliest timer tick or action due at or before `limit`; false if none.
    bool runNext(std::int64_t limit);
    void runAction(const Action &action);

    std::int64_t m_now = 0;
    std::uint64_t m_sequence = 0;
    std::map<QString, Timer> m_timers;
    std::map<QString, List> m_lists;
    std::map<QString, PictureBoxState> m_pictures;
    std::map<QString, QString> m_texts;
    std::vector<Action> m_actions;
    std::vector<Box> m_boxes;
    QStringList m_errors;
};

} // namespace quenwick::platform
