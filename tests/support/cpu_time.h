#pragma once

namespace quenwick::testing {

// CPU time this process has used so far, user and system, in seconds.
double processCpuSeconds();

} // namespace quenwick::testing
