#pragma once

#include "form.h"
#include "tick_schedule.h"
#include "toolkit.h"

#include <optional>

namespace quenwick::platform {

// What every toolkit does alike around the program's handlers, written once:
// the order of opening; running handlers, reporting the errors they raise;
// a timer switched on from a tick counting from that tick's time, even when
// other ticks ran nested meanwhile; and ending, after which no handler runs and
// event processing refuses to go on. A toolkit supplies its clock, its window
// and its timers.
class HandlerHost : public Toolkit {
public:
    using Clock = TickSchedule::Clock;

    // Checks the form (checkForm), prepares the window from its layout and
    // dispatches Form_Load; then shows the window and arms the timers the layout
    // enables, so that their first interval counts from the moment it is shown.
    void open(Form form);
    // Raises a window event as the user would, now: "Form_Unload", say.
    void dispatch(const QString &event);
    bool ended() const { return m_ended; }

    void setTimerEnabled(const QString &timer, bool enabled) final;
    void processEvents() final;
    void waitForEvents() final;
    [[noreturn]] void end() final;

protected:
    // Runs the timer's handler as its tick, which counts as having come at `counted`.
    void runTick(const QString &timer, Clock::time_point counted);
    void throwIfEnded() const;

    virtual Clock::time_point clockNow() const = 0;
    // The window's controls and timers (all off), before Form_Load.
    virtual void prepareWindow(const WindowLayout &layout) = 0;
    virtual void showWindow() = 0;
    // After the program has ended: the window and any boxes go away.
    virtual void closeWindow() = 0;
    // An error that escaped a handler, for the user; the program goes on.
    virtual void reportError(const QString &message) = 0;

    virtual QStringList timerNames() const = 0;
    // Throw noSuchControl for a name that is not a timer.
    virtual bool timerActive(const QString &timer) const = 0;
    virtual void startTimer(const QString &timer, Clock::time_point from) = 0;
    virtual void stopTimer(const QString &timer) = 0;

    virtual void handlePendingEvents() = 0;
    virtual void sleepThenHandleEvents() = 0;

private:
    Handlers m_handlers;
    bool m_ended = false;
    // While a tick's handler runs: the time the tick counts as having come.
    std::optional<Clock::time_point> m_tickCounted;
};

} // namespace quenwick::platform
