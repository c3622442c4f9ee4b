/*
 * Joins the clock's two fields: 2 s and 500,000 ns give 2000.5.
 */
#include "support/thread_time.h"

#include <ctime>

double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}
