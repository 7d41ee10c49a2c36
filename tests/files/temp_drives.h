// A fresh temporary directory per test, with drives C: and D: mapped into it through
// QORWIN_DRIVES, and helpers for real files in it (see TempDrivesFixture). PATH names no
// directory of a mapped drive, so OpenFile's search stays inside the test.
#pragma once

#include <stdlib.h>

#include "tests/support/temp_drives.h"

namespace tarvolk_test {

class TempDrives : public test_support::TempDrivesFixture {
 protected:
  void SetUp() override {
    SaveVariable("PATH");
    setenv("PATH", "/nonexistent-tarvolk-path", 1);
    TempDrivesFixture::SetUp();
  }
};

}  // namespace tarvolk_test
