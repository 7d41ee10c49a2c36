// The clock that a file's change time is taken from, waited past: a change made to a file once
// its change time lies behind that clock gives the file another change time, however coarse the
// clock's ticks are.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <string>
#include <thread>

namespace test_support {

// Waits until the coarse real-time clock, which the file systems take change times from, has
// passed the change time of `hostPath`, so that a change made from now on gives the file another
// change time. A fatal failure when the file cannot be looked at.
inline void WaitForTheChangeClockToPass(const std::string& hostPath) {
  struct stat status {};
  ASSERT_EQ(::stat(hostPath.c_str(), &status), 0);
  for (;;) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (now.tv_sec > status.st_ctim.tv_sec ||
        (now.tv_sec == status.st_ctim.tv_sec && now.tv_nsec > status.st_ctim.tv_nsec)) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace test_support
