/*
 * Runs the program's handlers for a toolkit subclass. open checks the form, keeps its handlers and
 * raises Form_Load before showing the window and starting timers. dispatch looks up a handler,
 * runs it and turns any exception that escapes it into a reported error. Once end sets m_ended,
 * dispatch does nothing, and processEvents and waitForEvents throw ProgramEnded, so handlers that
 * pump events unwind as well.
 */
#include "handler_host.h"

#include "program_ended.h"

#include <exception>
#include <utility>

namespace quenwick::platform {

void HandlerHost::open(Form form)
{
    checkForm(form);
    m_handlers = std::move(form.handlers);
    prepareWindow(form.layout);
    dispatch(eventName(QStringLiteral("Form"), "Load"));
    // Form_Load may have called end; if so, the window is never shown and no timer starts.
    if (m_ended)
        return;
    showWindow();
    for (const TimerLayout &timer : form.layout.timers) {
        if (timer.enabled)
            startTimer(timer.name, clockNow());
    }
}

void HandlerHost::dispatch(const QString &event)
{
    if (m_ended)
        return;
    const auto handler = m_handlers.find(event);
    if (handler == m_handlers.end())
        return;
    try {
        handler->second();
    } catch (const ProgramEnded &) {
        // The program is over; the unwinding handler has nothing left to do.
    } catch (const std::exception &error) {
        reportError(QString::fromUtf8(error.what()));
    } catch (...) {
        reportError(event + QLatin1String(" failed with an unknown error."));
    }
}

void HandlerHost::runTick(const QString &timer, Clock::time_point counted)
{
    // Ticks can nest, inside a handler that processes events.
    const auto outer = std::exchange(m_tickCounted, counted);
    dispatch(eventName(timer, "Timer"));
    m_tickCounted = outer;
}

void HandlerHost::setTimerEnabled(const QString &timer, bool enabled)
{
    // Read before stopping or starting: startTimer runs only for an inactive timer, so enabling a
    // running one keeps its schedule, and outside a tick it counts from now.
    const bool active = timerActive(timer);
    if (!enabled)
        stopTimer(timer);
    else if (!active)
        startTimer(timer, m_tickCounted.value_or(clockNow()));
}

void HandlerHost::processEvents()
{
    handlePendingEvents();
    throwIfEnded();
}

void HandlerHost::waitForEvents()
{
    sleepThenHandleEvents();
    throwIfEnded();
}

void HandlerHost::end()
{
    m_ended = true;
    for (const QString &timer : timerNames())
        stopTimer(timer);
    closeWindow();
    throw ProgramEnded{};
}

void HandlerHost::throwIfEnded() const
{
    if (m_ended)
        throw ProgramEnded{};
}

} // namespace quenwick::platform
