/*
 * Returns the process CPU-time clock as seconds, nanoseconds folded into the fraction.
 */
#include "cpu_time.h"

#include <time.h>

namespace quenwick::testing {

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace quenwick::testing
