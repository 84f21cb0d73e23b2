#pragma once

#include "form.h"

#include <QString>

#include <functional>

namespace quenwick::platform {

// Runs the program's handlers for the toolkit. Once the program has ended it runs
// none; an error that escapes a handler is reported and the program keeps running.
class EventDispatcher {
public:
    using ErrorReporter = std::function<void(const QString &message)>;

    EventDispatcher(Handlers handlers, ErrorReporter reportError);

    void dispatch(const QString &event);

    void markEnded() { m_ended = true; }
    bool ended() const { return m_ended; }

private:
    Handlers m_handlers;
    ErrorReporter m_reportError;
    bool m_ended = false;
};

} // namespace quenwick::platform
