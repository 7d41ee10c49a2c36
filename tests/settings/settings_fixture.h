// Drives C: and D: in a fresh temporary directory (see TempDrives), a program started in
// D:\APPS\PACK without a command line, and helpers to ask where the program stands.
#pragma once

#include <string>

#include "platform/kernel/kernel.h"
#include "program/program_state.h"
#include "settings/settings_file.h"
#include "settings/start_directory.h"
#include "tests/files/temp_drives.h"

namespace tarvolk_test {

class SettingsFixture : public TempDrives {
 protected:
  void SetUp() override {
    TempDrives::SetUp();
    MakeHostDirectory("d/APPS/PACK");
    MakeHostDirectory("c/TEMP");
    tarvolk::CommandLineCopy[0] = '\0';
    StartIn(4, "D:\\APPS\\PACK");
  }

  void TearDown() override {
    tarvolk::CommandLineCopy[0] = '\0';
    TempDrives::TearDown();
  }

  // Makes `drive` current with `directory` its current directory, and records that as the
  // start directory, as start-up does.
  void StartIn(int drive, const char* directory) {
    ASSERT_EQ(qorwin::_chdrive(drive), 0);
    ASSERT_EQ(qorwin::_chdir(directory), 0);
    tarvolk::GetStartDirectory(tarvolk::StartDirectory);
  }

  static int CurrentDrive() { return qorwin::_getdrive(); }

  // The current directory of `drive` (0: the current drive), as "C:\TEMP".
  static std::string CurrentDirectory(int drive) {
    char buffer[260];
    if (qorwin::_getdcwd(drive, buffer, sizeof(buffer)) == nullptr) return "<none>";
    return buffer;
  }
};

}  // namespace tarvolk_test
