/*
 * Checks how the channel directory is chosen from the environment, how it is opened or merely
 * looked up, and how its path is spelt. Most tests run over a table: each row becomes one test,
 * which builds its entries in a fresh temporary directory, points the environment at them and
 * compares the outcome. The functions that choose, open and find the directory take no path, so
 * ScopedEnvironment is the way to steer them, while the normalising function gets its path
 * directly. Environment and umask belong to the whole process, so each test puts back what it
 * changed. Rows that need another user's directory are skipped without root.
 */
#include "platform/user/channel/runtime_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/platform/user/channel/channel_test_support.h"

namespace qorwin::channel {
namespace {

using testing::TemporaryDirectory;

// The error text expected for "AnotherUsersDirectory" spells this number out, so the two must
// change together.
constexpr uid_t kOtherUser = 65534;

// Sets or clears an environment variable for one test and puts the old value back after it.
class ScopedEnvironment {
 public:
  // Only the pointer `name` is kept, so it must outlive the object; the callers pass string
  // literals.
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // Copied before the change below, because setenv and unsetenv may invalidate what getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    // Null and "" differ: null removes the variable, "" leaves it set but empty, as the row
    // "EmptyOverrideIsIgnored" needs.
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    // A variable that was unset before is removed again rather than left empty.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// `from` must not be empty: it would match at every position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
  // again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

struct ChoiceCase {
  const char* name;
  // "{T}" stands for the test's directory, which holds "xdg" (0700), "open" (0777), "link" (to
  // xdg), "foreign" (0700, another user's when the test runs as root) and "tmp"; "{U}" for the
  // user id. Null leaves the variable unset.
  const char* runtimeDirectory;
  const char* xdgRuntimeDirectory;
  const char* temporaryDirectory;
  // Expanded like the inputs; must not be null, since the test dereferences the result.
  const char* expected;
  bool needsRoot;
};

// The rows fix the order of precedence: a non-empty override is taken as it is, then a sound XDG
// directory with "/qorwin" added, then TMPDIR, or "/tmp" when that is unset or relative, with
// "/qorwin-" and the user id added. For user 1000 and a test directory /tmp/qct-abc123,
// "{T}/tmp/qorwin-{U}" becomes /tmp/qct-abc123/tmp/qorwin-1000.
const ChoiceCase kChoiceCases[] = {
    {"OverrideWins", "{T}/over", "{T}/xdg", "{T}/tmp", "{T}/over", false},
    {"EmptyOverrideIsIgnored", "", "{T}/xdg", nullptr, "{T}/xdg/qorwin", false},
    {"SoundXdgDirectory", nullptr, "{T}/xdg", "{T}/tmp", "{T}/xdg/qorwin", false},
    {"RelativeXdgDirectory", nullptr, "xdg", "{T}/tmp", "{T}/tmp/qorwin-{U}", false},
    {"XdgDirectoryOthersMayWrite", nullptr, "{T}/open", "{T}/tmp", "{T}/tmp/qorwin-{U}", false},
    {"XdgDirectoryIsALink", nullptr, "{T}/link", "{T}/tmp", "{T}/tmp/qorwin-{U}", false},
    {"XdgDirectoryMissing", nullptr, "{T}/none", "{T}/tmp", "{T}/tmp/qorwin-{U}", false},
    {"XdgDirectoryOfAnotherUser", nullptr, "{T}/foreign", "{T}/tmp", "{T}/tmp/qorwin-{U}", true},
    {"NoXdgNoTmpdir", nullptr, nullptr, nullptr, "/tmp/qorwin-{U}", false},
    {"RelativeTmpdir", nullptr, nullptr, "tmp", "/tmp/qorwin-{U}", false},
    {"TmpdirWithTrailingSlashes", nullptr, nullptr, "{T}/tmp//", "{T}/tmp/qorwin-{U}", false},
};

class RuntimeDirectoryChoice : public ::testing::TestWithParam<ChoiceCase> {
 protected:
  // Keeps null apart from "", so that an unset variable stays unset on its way to
  // ScopedEnvironment.
  std::optional<std::string> Expand(const char* pattern) const {
    if (pattern == nullptr) return std::nullopt;
    return ReplaceAll(ReplaceAll(pattern, "{T}", temporary_.Path()), "{U}",
                      std::to_string(::geteuid()));
  }

  TemporaryDirectory temporary_;
};

TEST_P(RuntimeDirectoryChoice, FollowsTheEnvironment) {
  const ChoiceCase& test = GetParam();
  if (test.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's directory";
  const std::string root = temporary_.Path();
  ASSERT_EQ(::mkdir((root + "/xdg").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((root + "/open").c_str(), 0700), 0);
  // mkdir's mode is cut by the umask (0777 under 022 gives 0755), so the write bit for others
  // needs a chmod.
  ASSERT_EQ(::chmod((root + "/open").c_str(), 0777), 0);
  ASSERT_EQ(::symlink((root + "/xdg").c_str(), (root + "/link").c_str()), 0);
  ASSERT_EQ(::mkdir((root + "/foreign").c_str(), 0700), 0);
  // Without root the directory stays the test user's own; the one row that uses it has been
  // skipped by then.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((root + "/foreign").c_str(), kOtherUser, kOtherUser), 0);
  }
  ASSERT_EQ(::mkdir((root + "/tmp").c_str(), 0700), 0);

  const auto runtime = Expand(test.runtimeDirectory);
  const auto xdg = Expand(test.xdgRuntimeDirectory);
  const auto temporary = Expand(test.temporaryDirectory);
  // All three are set or cleared in every row, so that nothing from the surrounding environment
  // can sway the choice.
  ScopedEnvironment runtimeVariable("QORWIN_RUNTIME_DIR", runtime ? runtime->c_str() : nullptr);
  ScopedEnvironment xdgVariable("XDG_RUNTIME_DIR", xdg ? xdg->c_str() : nullptr);
  ScopedEnvironment temporaryVariable("TMPDIR", temporary ? temporary->c_str() : nullptr);
  EXPECT_EQ(ChooseRuntimeDirectory(), *Expand(test.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, RuntimeDirectoryChoice, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnsafeCase {
  const char* name;
  // Makes the faulty entry at `path`; `spare` is a private directory it may point to.
  void (*make)(const std::string& path, const std::string& spare);
  // A part of the error; the test looks for the path in the error too.
  const char* message;
  bool needsRoot;
};

// Sets the mode by chmod, so the umask cannot alter it. A failed ASSERT_EQ leaves only this
// function, not the test that called it.
void MakeDirectory(const std::string& path, mode_t mode) {
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

const UnsafeCase kUnsafeCases[] = {
    {"SymbolicLink",
     [](const std::string& path, const std::string& spare) {
       // The target is a private directory, so being a link is the only ground for refusal.
       ASSERT_EQ(::symlink(spare.c_str(), path.c_str()), 0);
     },
     "is a symbolic link", false},
    {"GroupMayRead", [](const std::string& path, const std::string&) { MakeDirectory(path, 0750); },
     "(mode 0750)", false},
    {"OthersMayWrite", [](const std::string& path, const std::string&) { MakeDirectory(path, 0702); },
     "(mode 0702)", false},
    {"OthersMaySearch", [](const std::string& path, const std::string&) { MakeDirectory(path, 0701); },
     "(mode 0701)", false},
    {"AnotherUsersDirectory",
     [](const std::string& path, const std::string&) {
       // The mode is right, which leaves the owner as the only fault.
       MakeDirectory(path, 0700);
       ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
     },
     "belongs to uid 65534", true},
    {"PlainFile",
     [](const std::string& path, const std::string&) {
       FILE* file = std::fopen(path.c_str(), "w");
       ASSERT_NE(file, nullptr);
       std::fclose(file);
     },
     "is not a directory", false},
};

class UnsafeRuntimeDirectory : public ::testing::TestWithParam<UnsafeCase> {
 protected:
  TemporaryDirectory temporary_;
};

TEST_P(UnsafeRuntimeDirectory, IsRefusedAndLeftAsItWas) {
  const UnsafeCase& test = GetParam();
  if (test.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's directory";
  const std::string path = temporary_.Path() + "/run";
  const std::string spare = temporary_.Path() + "/spare";
  ASSERT_EQ(::mkdir(spare.c_str(), 0700), 0);
  test.make(path, spare);
  // Taken with lstat, so that the "SymbolicLink" row compares the link itself and not its target.
  struct stat before;
  ASSERT_EQ(::lstat(path.c_str(), &before), 0);
  ScopedEnvironment runtimeVariable("QORWIN_RUNTIME_DIR", path.c_str());

  // A marker that shows whether a refused call wrote to its output.
  std::string chosen = "unchanged";
  std::string error;
  EXPECT_FALSE(OpenRuntimeDirectory(&chosen, &error));
  EXPECT_EQ(chosen, "unchanged");
  EXPECT_NE(error.find(test.message), std::string::npos) << error;
  EXPECT_NE(error.find(path), std::string::npos) << error;

  struct stat after;
  ASSERT_EQ(::lstat(path.c_str(), &after), 0);
  // A refusal must not repair the entry. st_mode holds the file type too, so a link replaced by a
  // directory would also show.
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnsafeRuntimeDirectory, ::testing::ValuesIn(kUnsafeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RuntimeDirectory, IsCreatedPrivateWhateverTheUmask) {
  TemporaryDirectory temporary;
  const std::string path = temporary.Path() + "/run";
  ScopedEnvironment runtimeVariable("QORWIN_RUNTIME_DIR", path.c_str());
  // Under this umask a plain mkdir with 0700 would give mode 0000, so the test passes only if the
  // mode is set regardless of the umask.
  const mode_t previous = ::umask(0777);
  std::string chosen;
  std::string error;
  // Checked only after the umask is back, since a failing ASSERT_TRUE returns at once and would
  // leave 0777 to later tests.
  const bool opened = OpenRuntimeDirectory(&chosen, &error);
  ::umask(previous);
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(chosen, path);
  struct stat info;
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  // The mask drops the file type but keeps the setuid, setgid and sticky bits, which must be clear
  // as well.
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  // A second program finds it as it is.
  EXPECT_TRUE(OpenRuntimeDirectory(&chosen, &error)) << error;
}

struct SpellingCase {
  const char* name;
  const char* path;
  const char* normalised;  // null: refused
};

// Empty and "." components vanish: "/./a/./b/./" keeps only "a" and "b" and gives "/a/b". Only
// whole components count, so ".b" and "b.." stay. ".." is refused rather than resolved, for behind
// a link the parent is not the one the text suggests.
const SpellingCase kSpellingCases[] = {
    {"Plain", "/a/b", "/a/b"},
    {"TrailingSlash", "/a/b/", "/a/b"},
    {"TrailingSlashes", "/a/b///", "/a/b"},
    {"TrailingDot", "/a/b/.", "/a/b"},
    {"DotComponents", "/./a/./b/./", "/a/b"},
    {"RepeatedSlashes", "//a//b", "/a/b"},
    {"Root", "/", "/"},
    {"RootSpeltLong", "//./", "/"},
    {"DotsInANameStay", "/a/.b/b..", "/a/.b/b.."},
    {"ParentComponent", "/a/../b", nullptr},
    {"TrailingParent", "/a/b/..", nullptr},
    {"Relative", "a/b", nullptr},
    {"Empty", "", nullptr},
};

class DirectorySpelling : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(DirectorySpelling, IsNormalisedToWhatItNames) {
  const SpellingCase& test = GetParam();
  std::string normalised = "unchanged";
  std::string error;
  const bool accepted = NormaliseDirectoryPath(test.path, &normalised, &error);
  // A refusal leaves the output alone and gives a reason.
  if (test.normalised == nullptr) {
    EXPECT_FALSE(accepted) << normalised;
    EXPECT_EQ(normalised, "unchanged");
    EXPECT_FALSE(error.empty());
    return;
  }
  ASSERT_TRUE(accepted) << error;
  EXPECT_EQ(normalised, test.normalised);
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectorySpelling, ::testing::ValuesIn(kSpellingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A link named so that the system would follow it: with a trailing slash, or "." after it.
struct LinkSpellingCase {
  const char* name;
  const char* suffix;  // after the test's directory
};

// Every suffix normalises to "/link" below the test's directory.
const LinkSpellingCase kLinkSpellingCases[] = {
    {"Slash", "/link/"},        {"TwoSlashes", "/link//"},   {"Dot", "/link/."},
    {"DotSlash", "/link/./"},   {"DotBefore", "/./link"},    {"DotsAndSlashes", "//link/./."},
};

class LinkSpelling : public ::testing::TestWithParam<LinkSpellingCase> {
 protected:
  TemporaryDirectory temporary_;
};

TEST_P(LinkSpelling, IsStillALinkAndRefused) {
  const std::string target = temporary_.Path() + "/target";
  // Private and the user's own, so it would pass the checks if the link were followed.
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
  ASSERT_EQ(::symlink(target.c_str(), (temporary_.Path() + "/link").c_str()), 0);
  const std::string spelt = temporary_.Path() + GetParam().suffix;
  ScopedEnvironment runtimeVariable("QORWIN_RUNTIME_DIR", spelt.c_str());

  std::string chosen = "unchanged";
  std::string error;
  EXPECT_FALSE(OpenRuntimeDirectory(&chosen, &error));
  EXPECT_EQ(chosen, "unchanged");
  // The error names the normalised path: "//link/./." is reported as "/link" behind the test's
  // directory.
  EXPECT_NE(error.find(temporary_.Path() + "/link is a symbolic link"), std::string::npos)
      << error;
  // Looking it up must report the link as unusable, not as missing.
  EXPECT_EQ(FindRuntimeDirectory(&chosen, &error), RuntimeDirectoryState::kUnusable);
  EXPECT_NE(error.find("is a symbolic link"), std::string::npos) << error;
  // Nothing was made behind the link by either call.
  EXPECT_TRUE(std::filesystem::is_empty(target));
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkSpelling, ::testing::ValuesIn(kLinkSpellingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RuntimeDirectory, SendersFindItWithoutMakingIt) {
  TemporaryDirectory temporary;
  const std::string path = temporary.Path() + "/run";
  // The trailing slash shows that the path handed back is the normalised one.
  ScopedEnvironment runtimeVariable("QORWIN_RUNTIME_DIR", (path + "/").c_str());
  std::string chosen;
  std::string error;
  EXPECT_EQ(FindRuntimeDirectory(&chosen, &error), RuntimeDirectoryState::kMissing);
  EXPECT_FALSE(std::filesystem::exists(path));

  bool created = false;
  ASSERT_TRUE(OpenRuntimeDirectory(&chosen, &error, &created)) << error;
  EXPECT_TRUE(created);
  EXPECT_EQ(chosen, path);
  // `created` is still true from the first call, so this also shows that the flag is written when
  // nothing was made.
  EXPECT_TRUE(OpenRuntimeDirectory(&chosen, &error, &created)) << error;
  EXPECT_FALSE(created);
  EXPECT_EQ(FindRuntimeDirectory(&chosen, &error), RuntimeDirectoryState::kReady) << error;
  EXPECT_EQ(chosen, path);
}

TEST(RuntimeDirectory, MissingParentOrRelativePathIsAClearError) {
  TemporaryDirectory temporary;
  std::string chosen;
  std::string error;
  {
    // The parent "none" does not exist, and opening must fail rather than create it on the way.
    const std::string path = temporary.Path() + "/none/run";
    ScopedEnvironment runtimeVariable("QORWIN_RUNTIME_DIR", path.c_str());
    EXPECT_FALSE(OpenRuntimeDirectory(&chosen, &error));
    EXPECT_NE(error.find("cannot create the channel directory " + path), std::string::npos)
        << error;
  }
  {
    ScopedEnvironment runtimeVariable("QORWIN_RUNTIME_DIR", "relative/run");
    EXPECT_FALSE(OpenRuntimeDirectory(&chosen, &error));
    EXPECT_NE(error.find("not an absolute path"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace qorwin::channel
