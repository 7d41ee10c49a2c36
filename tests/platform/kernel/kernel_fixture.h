// A fresh temporary directory per test with drives C: and D: mapped into it through
// QORWIN_DRIVES, and helpers for real files in it (see TempDrivesFixture). The kernel's tests
// may also change PATH, the data home, the time zone and the mode setting; all are put back.
#pragma once

#include "tests/support/temp_drives.h"

namespace qorwin_test {

class KernelFixture : public test_support::TempDrivesFixture {
 protected:
  void SetUp() override {
    for (const char* name : {"PATH", "XDG_DATA_HOME", "TZ"}) environment_.Save(name);
    environment_.Set("QORWIN_MODE", nullptr);
    TempDrivesFixture::SetUp();
  }
};

}  // namespace qorwin_test
