/*
 * Looks up a handler by event name and runs it, doing nothing once the program has ended or when
 * no handler has that name. ProgramEnded is swallowed; any other exception goes to the reporter,
 * so one failing handler does not stop later events.
 */
#include "event_dispatcher.h"

#include "program_ended.h"

#include <exception>
#include <utility>

namespace quenwick::platform {

EventDispatcher::EventDispatcher(Handlers handlers, ErrorReporter reportError)
    : m_handlers(std::move(handlers))
    , m_reportError(std::move(reportError))
{
}

void EventDispatcher::dispatch(const QString &event)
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
        m_reportError(QString::fromUtf8(error.what()));
    } catch (...) {
        m_reportError(event + QLatin1String(" failed with an unknown error."));
    }
}

} // namespace quenwick::platform
