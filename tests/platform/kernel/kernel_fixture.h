// A fresh temporary directory per test with drives C: and D: mapped into it through
// QORWIN_DRIVES, and helpers for real files in it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/kernel/kernel.h"

namespace qorwin_test {

class KernelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorwin-kernel-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = std::filesystem::canonical(pattern);
    std::filesystem::create_directories(root_ / "c");
    std::filesystem::create_directories(root_ / "d");
    savedCwd_ = std::filesystem::current_path();
    SaveVariable("QORWIN_DRIVES");
    SaveVariable("QORWIN_WINDIR");
    SaveVariable("QORWIN_MODE");
    SaveVariable("PATH");
    SaveVariable("XDG_DATA_HOME");
    SaveVariable("TZ");
    unsetenv("QORWIN_WINDIR");
    unsetenv("QORWIN_MODE");
    MapDrives(DefaultDrives());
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
    tzset();
    qorwin::testing::ResetDosNamespace();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::string DefaultDrives() const {
    return "c=" + (root_ / "c").string() + ";d=" + (root_ / "d").string();
  }

  // Replaces the drive table and starts the namespace afresh.
  void MapDrives(const std::string& table) {
    setenv("QORWIN_DRIVES", table.c_str(), 1);
    qorwin::testing::ResetDosNamespace();
  }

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

}  // namespace qorwin_test
