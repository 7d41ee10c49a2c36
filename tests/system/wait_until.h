// Waiting, from the test's side, for something a program on the test's X server does.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace tarvolk::system_test {

// Waits, looking again every 25 ms, until `done` holds; false when it never does in `rounds`
// looks (the rounds are a guard against a hang, not a measure).
inline bool WaitUntil(const std::function<bool()>& done, int rounds = 800) {
  for (int round = 0; round < rounds; ++round) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return done();
}

}  // namespace tarvolk::system_test
