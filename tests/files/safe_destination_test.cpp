// The safe destination against real files: where the temporary file lies and what it is
// called, what is refused before anything is made, and what commit and abandon leave behind.
#include "files/safe_destination.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/files/temp_drives.h"

namespace {

namespace fs = std::filesystem;
using tarvolk::SafeDestination;

class SafeDestinationTest : public tarvolk_test::TempDrives {
 public:
  // For the tables of cases, which prepare files through plain functions.
  using TempDrives::Host;
  using TempDrives::MakeHostDirectory;
  using TempDrives::WriteHostFile;

 protected:
  // The names in host folder `relative`, sorted, but for the Windows directory on C:.
  std::set<std::string> Names(const std::string& relative) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Host(relative))) {
      const std::string name = entry.path().filename().string();
      if (name != "windows") names.insert(name);
    }
    return names;
  }
  // Writes `content` through the temporary file's DOS name, as the operations do.
  void WriteThrough(const SafeDestination& safe, const std::string& content) {
    qorwin::OFSTRUCT info{};
    const qorwin::HFILE file = qorwin::OpenFile(safe.TemporaryName(), &info, qorwin::OF_WRITE);
    ASSERT_NE(file, qorwin::HFILE_ERROR) << safe.TemporaryName();
    ASSERT_GE(qorwin::_llseek(file, 0, 2), 0);
    ASSERT_EQ(qorwin::_lwrite(file, content.data(), static_cast<qorwin::UINT>(content.size())),
              content.size());
    qorwin::_lclose(file);
  }
  mode_t Mode(const std::string& relative) const {
    struct stat status {};
    EXPECT_EQ(stat(Host(relative).c_str(), &status), 0);
    return status.st_mode & 07777;
  }
};

TEST_F(SafeDestinationTest, TemporaryFileIsADosNameBesideTheDestination) {
  MakeHostDirectory("c/work");
  SafeDestination safe;
  ASSERT_TRUE(safe.Begin("C:\\WORK\\NOTE.QZ", nullptr));
  const std::string name = safe.TemporaryName();
  // The directory as it is spelt on disk.
  ASSERT_EQ(name.rfind("C:\\work\\~TV", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("C:\\WORK\\~TV12345.TMP").size()) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".TMP");
  const std::set<std::string> names = Names("c/work");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(fs::file_size(Host("c/work") / *names.begin()), 0u);
  EXPECT_FALSE(fs::exists(Host("c/work/NOTE.QZ")));
}

TEST_F(SafeDestinationTest, CommitPutsTheFileInTheDestinationsPlace) {
  WriteHostFile("c/a.qz", "old");
  SafeDestination safe;
  ASSERT_TRUE(safe.Begin("C:\\A.QZ", nullptr));
  WriteThrough(safe, "new contents");
  EXPECT_EQ(ReadHostFile("c/a.qz"), "old");  // nothing shows before the commit
  ASSERT_TRUE(safe.Commit());
  EXPECT_EQ(ReadHostFile("c/a.qz"), "new contents");
  EXPECT_EQ(Names("c"), std::set<std::string>{"a.qz"});
  EXPECT_STREQ(safe.TemporaryName(), "");
}

TEST_F(SafeDestinationTest, AbandonAndScopeEndLeaveTheDestinationAsItWas) {
  WriteHostFile("c/a.qz", "old");
  {
    SafeDestination safe;
    ASSERT_TRUE(safe.Begin("C:\\A.QZ", nullptr));
    WriteThrough(safe, "half");
    safe.Abandon();
    EXPECT_EQ(Names("c"), std::set<std::string>{"a.qz"});
  }
  {
    SafeDestination safe;
    ASSERT_TRUE(safe.Begin("C:\\A.QZ", nullptr));
    WriteThrough(safe, "half");
  }
  EXPECT_EQ(Names("c"), std::set<std::string>{"a.qz"});
  EXPECT_EQ(ReadHostFile("c/a.qz"), "old");
  EXPECT_EQ(qorwin::testing::OpenFileHandles(), 0);
}

// Two commands naming one destination, the second while the first is still writing: each has
// its own file, and the last to finish leaves its whole file.
TEST_F(SafeDestinationTest, TwoWritersOfOneDestinationNeverShareAFile) {
  SafeDestination outer;
  SafeDestination inner;
  ASSERT_TRUE(outer.Begin("C:\\A.QZ", nullptr));
  ASSERT_TRUE(inner.Begin("C:\\A.QZ", nullptr));
  EXPECT_STRNE(outer.TemporaryName(), inner.TemporaryName());
  WriteThrough(outer, "outer, part one; ");
  WriteThrough(inner, "inner, whole");
  ASSERT_TRUE(inner.Commit());
  EXPECT_EQ(ReadHostFile("c/A.QZ"), "inner, whole");
  WriteThrough(outer, "outer, part two");
  ASSERT_TRUE(outer.Commit());
  EXPECT_EQ(ReadHostFile("c/A.QZ"), "outer, part one; outer, part two");
  EXPECT_EQ(Names("c"), std::set<std::string>{"A.QZ"});
}

TEST_F(SafeDestinationTest, ManyAtOnceAllGetNamesOfTheirOwn) {
  std::vector<SafeDestination> many(200);
  std::set<std::string> names;
  for (SafeDestination& safe : many) {
    ASSERT_TRUE(safe.Begin("C:\\A.QZ", nullptr));
    names.insert(safe.TemporaryName());
  }
  EXPECT_EQ(names.size(), many.size());
}

// The new file takes the access of the file it is made from, whether it replaces a destination
// or is one of its own: a private source never gives a file that others may read.
struct AccessCase {
  const char* name;
  mode_t origin;      // the bits of the file the destination is made from
  bool replaces;      // an older destination (0644) is there
};

const AccessCase kAccessCases[] = {
    {"Private", 0600, false},          {"PrivateOverAnOpenFile", 0600, true},
    {"GroupReadable", 0640, false},    {"GroupReadableOverAnOpenFile", 0640, true},
    {"Executable", 0755, false},       {"ExecutableReplacing", 0755, true},
    {"ReadOnly", 0400, false},         {"SetUserId", 04750, true},
};

class SafeDestinationAccess : public SafeDestinationTest,
                              public ::testing::WithParamInterface<AccessCase> {};

TEST_P(SafeDestinationAccess, IsTheOriginsAtTheCommitAndNotBefore) {
  const AccessCase& c = GetParam();
  WriteHostFile("c/origin.txt", "origin");
  ASSERT_EQ(chmod(Host("c/origin.txt").c_str(), c.origin), 0);
  if (c.replaces) {
    WriteHostFile("c/a.qz", "old");
    ASSERT_EQ(chmod(Host("c/a.qz").c_str(), 0644), 0);
  }
  SafeDestination safe;
  ASSERT_TRUE(safe.Begin("C:\\a.qz", "C:\\ORIGIN.TXT"));
  // A read-only origin does not stop the writer's own reopenings.
  WriteThrough(safe, "part one, ");
  WriteThrough(safe, "part two");
  ASSERT_TRUE(safe.Commit());
  EXPECT_EQ(ReadHostFile("c/a.qz"), "part one, part two");
  EXPECT_EQ(Mode("c/a.qz"), c.origin);
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeDestinationAccess, ::testing::ValuesIn(kAccessCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SafeDestinationTest, AsRootTheOriginsOwnerAndGroupGoOverToo) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives files away";
  WriteHostFile("c/origin.txt", "origin");
  ASSERT_EQ(chown(Host("c/origin.txt").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(Host("c/origin.txt").c_str(), 04710), 0);
  WriteHostFile("c/a.qz", "old");  // root's own
  SafeDestination safe;
  ASSERT_TRUE(safe.Begin("C:\\A.QZ", "C:\\ORIGIN.TXT"));
  WriteThrough(safe, "new");
  ASSERT_TRUE(safe.Commit());
  struct stat status {};
  ASSERT_EQ(stat(Host("c/a.qz").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  // Giving the file away cleared its set-user-ID bit; the bits came after.
  EXPECT_EQ(status.st_mode & 07777, 04710u);
}

// Without a file it is made from, the new file keeps the bits it was made with, whatever the
// destination it replaces had.
TEST_F(SafeDestinationTest, WithoutAnOriginTheNewFileHasTheUsualBits) {
  const mode_t saved = umask(027);
  WriteHostFile("c/a.qz", "old");
  ASSERT_EQ(chmod(Host("c/a.qz").c_str(), 0600), 0);
  SafeDestination safe;
  ASSERT_TRUE(safe.Begin("C:\\A.QZ", nullptr));
  WriteThrough(safe, "new");
  ASSERT_TRUE(safe.Commit());
  umask(saved);
  EXPECT_EQ(Mode("c/a.qz"), 0640u);
}

// A destination reached through symbolic links is replaced where the links lead, as writing
// through them did; the links stay links.
struct LinkCase {
  const char* name;
  void (*prepare)(SafeDestinationTest& test);
  const char* destination;  // DOS path named by the command
  const char* target;       // host path (below the temporary directory) replaced
};

const LinkCase kLinkCases[] = {
    {"LinkToAFile",
     [](SafeDestinationTest& t) {
       t.WriteHostFile("c/real/a.qz", "old");
       fs::create_symlink("real/a.qz", t.Host("c/a.qz"));
     },
     "C:\\A.QZ", "c/real/a.qz"},
    {"ChainOfLinksAcrossDrives",
     [](SafeDestinationTest& t) {
       t.WriteHostFile("d/a.qz", "old");
       fs::create_symlink(t.Host("d/a.qz"), t.Host("c/second"));
       fs::create_symlink("second", t.Host("c/a.qz"));
     },
     "C:\\A.QZ", "d/a.qz"},
    {"LinkWhoseTargetIsMissing",
     [](SafeDestinationTest& t) {
       t.MakeHostDirectory("c/real");
       fs::create_symlink("real/new.qz", t.Host("c/a.qz"));
     },
     "C:\\A.QZ", "c/real/new.qz"},
    {"LinkThroughALinkedDirectory",
     [](SafeDestinationTest& t) {
       t.WriteHostFile("d/deep/a.qz", "old");
       fs::create_directory_symlink(t.Host("d/deep"), t.Host("c/shortcut"));
       fs::create_symlink("shortcut/a.qz", t.Host("c/a.qz"));
     },
     "C:\\A.QZ", "d/deep/a.qz"},
};

class SafeDestinationLinks : public SafeDestinationTest,
                             public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SafeDestinationLinks, ReplaceTheFileTheLinksLeadTo) {
  const LinkCase& c = GetParam();
  c.prepare(*this);
  SafeDestination safe;
  ASSERT_TRUE(safe.Begin(c.destination, nullptr));
  WriteThrough(safe, "new");
  ASSERT_TRUE(safe.Commit());
  EXPECT_EQ(ReadHostFile(c.target), "new");
  EXPECT_TRUE(fs::is_symlink(Host("c/a.qz")));
  EXPECT_EQ(ReadHostFile("c/a.qz"), "new");
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeDestinationLinks, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What cannot be written in place either is refused before anything is made.
struct RefusalCase {
  const char* name;
  void (*prepare)(SafeDestinationTest& test);
  const char* destination;
};

const RefusalCase kRefusalCases[] = {
    {"Directory", [](SafeDestinationTest& t) { t.MakeHostDirectory("c/a.qz"); }, "C:\\A.QZ"},
    {"Fifo", [](SafeDestinationTest& t) { ASSERT_EQ(mkfifo(t.Host("c/a.qz").c_str(), 0666), 0); },
     "C:\\A.QZ"},
    {"CharacterDevice",
     [](SafeDestinationTest& t) { fs::create_symlink("/dev/null", t.Host("c/a.qz")); },
     "C:\\A.QZ"},
    {"MissingDirectory", [](SafeDestinationTest&) {}, "C:\\NONE\\A.QZ"},
    {"UnmappedDrive", [](SafeDestinationTest&) {}, "Q:\\A.QZ"},
    {"LinkIntoAMissingDirectory",
     [](SafeDestinationTest& t) { fs::create_symlink("none/a.qz", t.Host("c/a.qz")); },
     "C:\\A.QZ"},
    {"LinkOffTheDrives",
     [](SafeDestinationTest& t) {
       fs::create_symlink(fs::temp_directory_path() / "outside.qz", t.Host("c/a.qz"));
     },
     "C:\\A.QZ"},
    {"LinkLoop",
     [](SafeDestinationTest& t) {
       fs::create_symlink("b.qz", t.Host("c/a.qz"));
       fs::create_symlink("a.qz", t.Host("c/b.qz"));
     },
     "C:\\A.QZ"},
    {"NoRoomForTheTemporaryName",
     [](SafeDestinationTest& t) { t.MakeHostDirectory("c/" + std::string(115, 'd')); },
     nullptr},
};

class SafeDestinationRefusals : public SafeDestinationTest,
                                public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SafeDestinationRefusals, MakeNothing) {
  const RefusalCase& c = GetParam();
  c.prepare(*this);
  const std::set<std::string> before = Names("c");
  const std::string destination =
      c.destination != nullptr ? c.destination : "C:\\" + std::string(115, 'D') + "\\A";
  SafeDestination safe;
  EXPECT_FALSE(safe.Begin(destination.c_str(), nullptr));
  EXPECT_STREQ(safe.TemporaryName(), "");
  EXPECT_EQ(Names("c"), before);
  EXPECT_FALSE(safe.Commit());
  EXPECT_EQ(qorwin::testing::OpenFileHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeDestinationRefusals, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rename can still fail at the end (here: the destination became a directory); the
// temporary file then goes, and what stands under the name is left alone.
TEST_F(SafeDestinationTest, FailedCommitRemovesTheTemporaryFile) {
  SafeDestination safe;
  ASSERT_TRUE(safe.Begin("C:\\A.QZ", nullptr));
  WriteThrough(safe, "new");
  MakeHostDirectory("c/A.QZ/inside");
  EXPECT_FALSE(safe.Commit());
  EXPECT_EQ(Names("c"), std::set<std::string>{"A.QZ"});
  EXPECT_TRUE(fs::is_directory(Host("c/A.QZ/inside")));
}

}  // namespace
