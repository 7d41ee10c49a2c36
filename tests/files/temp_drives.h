// A fresh temporary directory per test, with drives C: and D: mapped into it through
// QORWIN_DRIVES, and helpers for real files in it (see TempDrivesFixture). PATH names no
// directory of a mapped drive, so OpenFile's search stays inside the test.
#pragma once

#include "tests/support/temp_drives.h"

namespace tarvolk_test {

class TempDrives : public test_support::TempDrivesFixture {
 protected:
  void SetUp() override {
    environment_.Set("PATH", "/nonexistent-tarvolk-path");
    TempDrivesFixture::SetUp();
  }
};

}  // namespace tarvolk_test
