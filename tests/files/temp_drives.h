// A fresh temporary directory per test, with drives C: and D: mapped into it through
// QORWIN_DRIVES, and helpers for real files in it. The DOS namespace is started afresh before
// and after each test, and the host's working directory and environment are put back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/kernel.h"

namespace tarvolk_test {

class TempDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tarvolk-drives-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = std::filesystem::canonical(pattern);
    std::filesystem::create_directories(root_ / "c");
    std::filesystem::create_directories(root_ / "d");
    savedCwd_ = std::filesystem::current_path();
    for (const char* name : {"QORWIN_DRIVES", "QORWIN_WINDIR", "PATH"}) SaveVariable(name);
    unsetenv("QORWIN_WINDIR");
    // No PATH directory lies on a mapped drive, so OpenFile's search stays inside the test.
    setenv("PATH", "/nonexistent-tarvolk-path", 1);
    setenv("QORWIN_DRIVES", ("c=" + Host("c").string() + ";d=" + Host("d").string()).c_str(), 1);
    qorwin::testing::ResetDosNamespace();
  }

  void TearDown() override {
    std::filesystem::current_path(savedCwd_);
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    qorwin::testing::ResetDosNamespace();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // `relative` is below the temporary directory: "c/apps/a.txt" is C:\APPS\A.TXT.
  std::filesystem::path Host(const std::string& relative) const { return root_ / relative; }

  void WriteHostFile(const std::string& relative, const std::string& content) const {
    std::filesystem::path path = Host(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
  }

  std::string ReadHostFile(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  void MakeHostDirectory(const std::string& relative) const {
    std::filesystem::create_directories(Host(relative));
  }

  std::filesystem::path root_;

 private:
  void SaveVariable(const char* name) {
    const char* value = std::getenv(name);
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

  std::filesystem::path savedCwd_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace tarvolk_test
