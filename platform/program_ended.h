#pragma once

namespace quenwick::platform {

// Thrown by Toolkit::end() and by event processing once the program has ended,
// so that every handler on the stack unwinds (closing what it holds) and none
// resumes. Deliberately not a std::exception: error reporting must not catch it.
struct ProgramEnded { };

} // namespace quenwick::platform
