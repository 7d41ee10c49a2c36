// Opening a file again by name, as the operations do around every piece: whatever changed on
// disk between two opens is seen, whether the name is spelt as on disk or in another spelling
// that the namespace remembers between opens. Against real files and directories.
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/kernel/name_matches.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace qorwin_test {
namespace {

namespace fs = std::filesystem;
using qorwin::HFILE;
using qorwin::HFILE_ERROR;
using qorwin::OFSTRUCT;

// 表 in CP932 and in UTF-8.
#define HYOU_CP932 "\x95\x5c"
#define HYOU_UTF8 "\xe8\xa1\xa8"

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

class Reopening : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    // Mapping the drives looks up the Windows directory, and on a slow machine a tick may have
    // passed since it was made, so that its spelling was remembered: every test starts from a
    // mapping that remembered nothing.
    savedMargin_ = qorwin::testing::SetChangeTimeMargin(std::chrono::hours(1));
    MapDrives(DefaultDrives());
    // With fine time stamps, a directory whose last change lies before the clock's present
    // tick can be told apart from any later change: names found there may be remembered.
    qorwin::testing::SetChangeTimeMargin(std::chrono::nanoseconds(0));
    WriteHostFile("c/Work/data.txt", "first");
    WriteHostFile("c/Work/Deep/part.bin", "deep");
    WriteHostFile("c/" HYOU_UTF8 "/" HYOU_UTF8 ".txt", "hyou");
  }
  void TearDown() override {
    qorwin::testing::SetChangeTimeMargin(savedMargin_);
    KernelFixture::TearDown();
  }

  // Whether names found in another spelling are remembered here at all: only on file systems
  // known to keep directories' change times. What an open finds is the same either way.
  bool Remembers() const { return qorwin::detail::KeepsDirectoryChangeTimes(root_.string()); }

  // Waits until the coarse clock, which the file system's change times come from, has passed
  // the change time of every directory of the test.
  void WaitForTheClockToPassTheDirectories() const {
    struct timespec latest {};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
      struct stat status {};
      if (entry.is_directory() && stat(entry.path().c_str(), &status) == 0 &&
          Before(latest, status.st_ctim)) {
        latest = status.st_ctim;
      }
    }
    for (int waited = 0; waited < 5000; ++waited) {
      struct timespec now {};
      clock_gettime(CLOCK_REALTIME_COARSE, &now);
      if (Before(latest, now)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "the clock did not pass the directories' change times";
  }

  std::optional<std::chrono::nanoseconds> savedMargin_;
};

// What opening `dosPath` for reading gives: the file's bytes, or "error N" with the DOS error.
std::string ReadThroughOpenFile(const std::string& dosPath) {
  OFSTRUCT info{};
  const HFILE file = qorwin::OpenFile(dosPath.c_str(), &info, qorwin::OF_READ);
  if (file == HFILE_ERROR) return "error " + std::to_string(info.nErrCode);
  char buffer[64];
  const qorwin::UINT count = qorwin::_lread(file, buffer, sizeof(buffer));
  qorwin::_lclose(file);
  if (count == 0xFFFF) return "read failed";
  return std::string(buffer, count);
}

void Write(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

struct ReopenCase {
  const char* name;
  std::string dosPath;
  std::string first;   // what the first open reads
  bool remembered;     // the first open remembers a name in another spelling
  void (*change)(const fs::path& c);  // what happens on drive C: between the two opens
  std::string second;  // what the second open reads
};

const ReopenCase kReopenCases[] = {
    {"AsSpeltDirectoryRenamedAway", "C:\\Work\\data.txt", "first", false,
     [](const fs::path& c) { fs::rename(c / "Work", c / "Old"); }, "error 3"},
    {"OtherSpellingDirectoryRenamedAway", "C:\\WORK\\DATA.TXT", "first", true,
     [](const fs::path& c) { fs::rename(c / "Work", c / "Old"); }, "error 3"},
    {"AsSpeltDirectoryReplaced", "C:\\Work\\data.txt", "first", false,
     [](const fs::path& c) {
       fs::rename(c / "Work", c / "Old");
       Write(c / "Work/data.txt", "second");
     },
     "second"},
    {"OtherSpellingDirectoryReplaced", "C:\\WORK\\DATA.TXT", "first", true,
     [](const fs::path& c) {
       fs::rename(c / "Work", c / "Old");
       Write(c / "Work/data.txt", "second");
     },
     "second"},
    {"OtherSpellingDirectoryReplacedInAThirdSpelling", "C:\\WORK\\DATA.TXT", "first", true,
     [](const fs::path& c) {
       fs::rename(c / "Work", c / "Old");
       Write(c / "work/Data.txt", "second");
     },
     "second"},
    {"DirectoryReplacedByALink", "C:\\WORK\\DATA.TXT", "first", true,
     [](const fs::path& c) {
       fs::rename(c / "Work", c / "Old");
       Write(c / "Elsewhere/data.txt", "linked");
       fs::create_directory_symlink("Elsewhere", c / "Work");
     },
     "linked"},
    {"DirectoryRenamedToAnotherSpelling", "C:\\WORK\\DATA.TXT", "first", true,
     [](const fs::path& c) { fs::rename(c / "Work", c / "work"); }, "first"},
    {"ExactSpellingOfTheFileAppears", "C:\\WORK\\DATA.TXT", "first", true,
     [](const fs::path& c) { Write(c / "Work/DATA.TXT", "exact"); }, "exact"},
    {"ExactSpellingOfTheDirectoryAppears", "C:\\WORK\\DATA.TXT", "first", true,
     [](const fs::path& c) { Write(c / "WORK/DATA.TXT", "exact directory"); },
     "exact directory"},
    {"SecondSpellingMakesTheNameAmbiguous", "C:\\Work\\Data.Txt", "first", true,
     [](const fs::path& c) { Write(c / "Work/DATA.TXT", "upper"); }, "error 2"},
    {"FileRenamedToAnotherSpelling", "C:\\WORK\\DATA.TXT", "first", true,
     [](const fs::path& c) { fs::rename(c / "Work/data.txt", c / "Work/Data.Txt"); }, "first"},
    {"AsSpeltFileRenamedToAnotherSpelling", "C:\\Work\\data.txt", "first", false,
     [](const fs::path& c) { fs::rename(c / "Work/data.txt", c / "Work/DATA.TXT"); }, "first"},
    {"FileRemoved", "C:\\WORK\\DATA.TXT", "first", true,
     [](const fs::path& c) { fs::remove(c / "Work/data.txt"); }, "error 2"},
    {"FileReplacedByADirectory", "C:\\WORK\\DATA.TXT", "first", true,
     [](const fs::path& c) {
       fs::remove(c / "Work/data.txt");
       fs::create_directory(c / "Work/data.txt");
     },
     "error 5"},
    {"FileReplacedUnderItsName", "C:\\WORK\\DATA.TXT", "first", true,
     [](const fs::path& c) {
       Write(c / "Work/data.new", "second");
       fs::rename(c / "Work/data.new", c / "Work/data.txt");
     },
     "second"},
    {"DirectoryOnTheWayReplacedByAFile", "C:\\WORK\\DEEP\\PART.BIN", "deep", true,
     [](const fs::path& c) {
       fs::remove_all(c / "Work/Deep");
       Write(c / "Work/Deep", "a file");
     },
     "error 3"},
    {"NonAsciiNameInAnotherSpelling", "C:\\" HYOU_CP932 "\\" HYOU_CP932 ".TXT", "hyou", true,
     [](const fs::path& c) {
       fs::rename(c / HYOU_UTF8 / HYOU_UTF8 ".txt", c / HYOU_UTF8 / HYOU_UTF8 ".tXt");
     },
     "hyou"},
    {"NonAsciiDirectoryReplaced", "C:\\" HYOU_CP932 "\\" HYOU_CP932 ".txt", "hyou", false,
     [](const fs::path& c) {
       fs::rename(c / HYOU_UTF8, c / "old");
       Write(c / HYOU_UTF8 / HYOU_UTF8 ".txt", "new hyou");
     },
     "new hyou"},
    {"UnconvertibleNameIsNotFound", "C:\\Work\\\x80.TXT", "error 2", false,
     [](const fs::path& c) { Write(c / "Work/x.TXT", "x"); }, "error 2"},
};

class ReopeningSees : public Reopening, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(ReopeningSees, WhatChangedBetweenTheOpens) {
  const ReopenCase& c = GetParam();
  WaitForTheClockToPassTheDirectories();
  EXPECT_EQ(ReadThroughOpenFile(c.dosPath), c.first);
  EXPECT_EQ(qorwin::testing::RememberedNameMatches() > 0, c.remembered && Remembers());
  // Opened again unchanged: the same, whether remembered or looked up.
  EXPECT_EQ(ReadThroughOpenFile(c.dosPath), c.first);
  c.change(Host("c"));
  EXPECT_EQ(ReadThroughOpenFile(c.dosPath), c.second);
  // And once more: what the second open learnt holds too.
  EXPECT_EQ(ReadThroughOpenFile(c.dosPath), c.second);
  EXPECT_EQ(qorwin::testing::OpenFileHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReopeningSees, ::testing::ValuesIn(kReopenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The operations reopen their output for appending: the bytes go to the file the name means
// now, not to the one it meant at the last open.
TEST_F(Reopening, AppendGoesToTheFileTheNameNowMeans) {
  WaitForTheClockToPassTheDirectories();
  OFSTRUCT info{};
  HFILE file = qorwin::OpenFile("C:\\WORK\\DATA.TXT", &info, qorwin::OF_WRITE);
  ASSERT_NE(file, HFILE_ERROR);
  qorwin::_lclose(file);
  EXPECT_EQ(qorwin::testing::RememberedNameMatches(), Remembers() ? 2 : 0);  // WORK, DATA.TXT
  WriteHostFile("c/Work/DATA.TXT", "exact");

  file = qorwin::OpenFile("C:\\WORK\\DATA.TXT", &info, qorwin::OF_WRITE);
  ASSERT_NE(file, HFILE_ERROR);
  ASSERT_EQ(qorwin::_llseek(file, 0, 2), 5);
  EXPECT_EQ(qorwin::_lwrite(file, "+more", 5), 5u);
  qorwin::_lclose(file);
  EXPECT_STREQ(info.szPathName, "C:\\Work\\DATA.TXT");
  EXPECT_EQ(ReadHostFile("c/Work/DATA.TXT"), "exact+more");
  EXPECT_EQ(ReadHostFile("c/Work/data.txt"), "first");
}

// The full DOS path that OpenFile reports is spelt as on disk, remembered or not.
TEST_F(Reopening, ReportsTheNameAsOnDiskEveryTime) {
  WaitForTheClockToPassTheDirectories();
  for (int open = 0; open < 3; ++open) {
    OFSTRUCT info{};
    const HFILE file = qorwin::OpenFile("c:\\work\\deep\\PART.BIN", &info, qorwin::OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    qorwin::_lclose(file);
    EXPECT_STREQ(info.szPathName, "C:\\Work\\Deep\\part.bin") << open;
  }
  EXPECT_EQ(qorwin::testing::RememberedNameMatches(), Remembers() ? 3 : 0);
}

// A directory that changed a moment ago could change again within the same tick of the file
// system's clock without its change time showing it, so what was found there is not kept.
TEST_F(Reopening, NameInAFreshlyChangedDirectoryIsNotRemembered) {
  qorwin::testing::SetChangeTimeMargin(std::chrono::hours(1));
  WriteHostFile("c/Fresh/new.txt", "new");
  EXPECT_EQ(ReadThroughOpenFile("C:\\Fresh\\NEW.TXT"), "new");
  EXPECT_EQ(qorwin::testing::RememberedNameMatches(), 0);
  WriteHostFile("c/Fresh/NEW.TXT", "exact at once");
  EXPECT_EQ(ReadThroughOpenFile("C:\\Fresh\\NEW.TXT"), "exact at once");
}

// Drives mapped afresh forget every remembered name.
TEST_F(Reopening, MappingTheDrivesAgainForgetsWhatWasRemembered) {
  if (!Remembers()) GTEST_SKIP() << "nothing is remembered on this file system";
  WaitForTheClockToPassTheDirectories();
  EXPECT_EQ(ReadThroughOpenFile("C:\\WORK\\DATA.TXT"), "first");
  ASSERT_GT(qorwin::testing::RememberedNameMatches(), 0);
  // So that mapping's own lookups (the Windows directory) are not remembered either.
  qorwin::testing::SetChangeTimeMargin(std::chrono::hours(1));
  MapDrives(DefaultDrives());
  EXPECT_EQ(qorwin::testing::RememberedNameMatches(), 0);
}

}  // namespace
}  // namespace qorwin_test
