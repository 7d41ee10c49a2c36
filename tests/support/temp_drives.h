// A fresh temporary directory per test with drives C: and D: mapped into it through
// QORWIN_DRIVES, and helpers for real files in it. The host's working directory and the
// environment variables a test saves are put back after it, and the DOS namespace is started
// afresh before and after each test. Header-only: both the platform's and the program's tests
// use it, and it reaches only the kernel's public header.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/kernel/kernel.h"
#include "tests/support/environment_guard.h"

namespace test_support {

class TempDrivesFixture : public ::testing::Test {
 protected:
  // Makes the directory with host folders "c" and "d", saves the working directory and the
  // drive variables, clears the Windows directory setting and maps C: and D: into it.
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "temp-drives-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = std::filesystem::canonical(pattern);
    std::filesystem::create_directories(root_ / "c");
    std::filesystem::create_directories(root_ / "d");
    savedCwd_ = std::filesystem::current_path();
    environment_.Save("QORWIN_DRIVES");
    environment_.Set("QORWIN_WINDIR", nullptr);
    MapDrives(DefaultDrives());
  }

  // Puts back the working directory and every variable saved in `environment_` (a saved TZ
  // takes effect again), starts the namespace afresh and removes the directory.
  void TearDown() override {
    std::filesystem::current_path(savedCwd_);
    environment_.Restore();
    tzset();
    qorwin::testing::ResetDosNamespace();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // The drive table SetUp maps: C: and D: on the host folders "c" and "d".
  std::string DefaultDrives() const {
    return "c=" + (root_ / "c").string() + ";d=" + (root_ / "d").string();
  }

  // Replaces the drive table and starts the namespace afresh.
  void MapDrives(const std::string& table) {
    setenv("QORWIN_DRIVES", table.c_str(), 1);
    qorwin::testing::ResetDosNamespace();
  }

  // `relative` is below the temporary directory: "c/apps/a.txt" is C:\APPS\A.TXT.
  std::filesystem::path Host(const std::string& relative) const { return root_ / relative; }

  // Writes `content` to the host file, making its folders first.
  void WriteHostFile(const std::string& relative, const std::string& content) const {
    std::filesystem::path path = Host(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
  }

  // The host file's bytes; empty when it cannot be read.
  std::string ReadHostFile(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Makes the host folder and its parents.
  void MakeHostDirectory(const std::string& relative) const {
    std::filesystem::create_directories(Host(relative));
  }

  std::filesystem::path root_;
  // The variables the test changes; a fixture saves more here before its SetUp runs this one's.
  EnvironmentGuard environment_;

 private:
  std::filesystem::path savedCwd_;
};

}  // namespace test_support
