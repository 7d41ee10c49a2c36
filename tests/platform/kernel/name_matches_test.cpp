// When a name found in another spelling may be remembered: only when the directory's last
// change lies far enough before the listing that no later change can get the same change time.
#include "platform/kernel/name_matches.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace qorwin_test {
namespace {

using qorwin::detail::KeepsDirectoryChangeTimes;
using qorwin::detail::NameMatches;

// A fresh directory of the system's temporary one.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "name-matches-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct MarginCase {
  const char* name;
  struct timespec changed;  // the directory's change time
  int64_t listingLater;     // nanoseconds from the change to the listing's start
  bool remembered;
};

const MarginCase kMarginCases[] = {
    // Change times with nanoseconds come from file systems that keep at least hundredths.
    {"FineStampWellBefore", {1000, 123456789}, 30'000'000, true},
    {"FineStampTooRecent", {1000, 123456789}, 10'000'000, false},
    {"FineStampInTheSameTick", {1000, 4'000'000}, 0, false},
    // Whole seconds may come from a file system that keeps two.
    {"WholeSecondStampWellBefore", {1000, 0}, 2'500'000'000, true},
    {"WholeSecondStampTooRecent", {1000, 0}, 1'500'000'000, false},
    // A change time after the listing began (another clock, or one set back) is no evidence.
    {"ChangedAfterTheListingBegan", {1000, 5}, -1'000'000'000, false},
};

class RememberingAfter : public ::testing::TestWithParam<MarginCase> {};

TEST_P(RememberingAfter, AChangeOldEnough) {
  const MarginCase& c = GetParam();
  TemporaryDirectory directory;
  ASSERT_FALSE(directory.path().empty());
  if (!KeepsDirectoryChangeTimes(directory.path())) {
    GTEST_SKIP() << "the temporary directory's file system is not known to keep change times";
  }
  struct stat listed {};
  listed.st_ctim = c.changed;
  const int64_t start = static_cast<int64_t>(c.changed.tv_sec) * 1'000'000'000 +
                        c.changed.tv_nsec + c.listingLater;
  const struct timespec listingStart = {static_cast<time_t>(start / 1'000'000'000),
                                        static_cast<long>(start % 1'000'000'000)};
  NameMatches matches;
  matches.Remember(directory.path(), "README.TXT", "readme.txt", listed, listingStart);
  EXPECT_EQ(matches.Count() == 1, c.remembered);
}

INSTANTIATE_TEST_SUITE_P(Cases, RememberingAfter, ::testing::ValuesIn(kMarginCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NameMatches, HoldsAHandfulAndNoMore) {
  TemporaryDirectory directory;
  if (!KeepsDirectoryChangeTimes(directory.path())) {
    GTEST_SKIP() << "the temporary directory's file system is not known to keep change times";
  }
  struct stat listed {};
  listed.st_ctim = {1000, 0};
  NameMatches matches;
  for (int i = 0; i < 40; ++i) {
    matches.Remember(directory.path(), "NAME" + std::to_string(i), "name" + std::to_string(i),
                     listed, {2000, 0});
    EXPECT_LE(matches.Count(), 16u);
  }
  EXPECT_EQ(matches.Count(), 16u);
  matches.Clear();
  EXPECT_EQ(matches.Count(), 0u);
}

// An entry is checked against the directory as it is now: one that is gone is no match.
TEST(NameMatches, EntryForADirectoryThatIsGoneIsDropped) {
  std::string path;
  NameMatches matches;
  {
    TemporaryDirectory directory;
    path = directory.path();
    if (!KeepsDirectoryChangeTimes(path)) {
      GTEST_SKIP() << "the temporary directory's file system is not known to keep change times";
    }
    struct stat listed {};
    ASSERT_EQ(stat(path.c_str(), &listed), 0);
    matches.Remember(path, "A.TXT", "a.txt", listed, {listed.st_ctim.tv_sec + 10, 0});
    ASSERT_EQ(matches.Count(), 1u);
    std::string found;
    EXPECT_TRUE(matches.Find(path, "A.TXT", &found));
    EXPECT_EQ(found, "a.txt");
  }
  std::string found = "untouched";
  EXPECT_FALSE(matches.Find(path, "A.TXT", &found));
  EXPECT_EQ(found, "untouched");
  EXPECT_EQ(matches.Count(), 0u);
}

// A file system that may not give a directory a new change time for every change in it (here
// the system's process file system) is never trusted to.
TEST(NameMatches, NothingIsRememberedWhereChangeTimesMayNotBeKept) {
  EXPECT_FALSE(KeepsDirectoryChangeTimes("/proc"));
  EXPECT_FALSE(KeepsDirectoryChangeTimes("/nonexistent/directory"));
  struct stat listed {};
  ASSERT_EQ(stat("/proc", &listed), 0);
  NameMatches matches;
  matches.Remember("/proc", "SELF", "self", listed, {listed.st_ctim.tv_sec + 10, 0});
  EXPECT_EQ(matches.Count(), 0u);
}

}  // namespace
}  // namespace qorwin_test
