// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the benchmarks time with, and where they send output that nobody reads.

#include <time.h>

#include <chrono>
#include <streambuf>

namespace trelvo::bench {

using Clock = std::chrono::steady_clock;

// The time on the clock since `start`, in ms.
inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double milliseconds(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The processor time of the calling thread, in ms: on a shared machine it is steadier than
// the time on the clock.
inline double threadMilliseconds() { return milliseconds(CLOCK_THREAD_CPUTIME_ID); }

// The processor time of the whole process (every thread), in ms.
inline double processMilliseconds() { return milliseconds(CLOCK_PROCESS_CPUTIME_ID); }

// A stream buffer that throws its characters away: std::ostream out(&discard).
class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace trelvo::bench
