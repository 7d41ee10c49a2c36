// The safe destination against real files: where the temporary file lies and what it is
// called, what is refused before anything is made, and what commit and abandon leave behind.
#include "files/safe_destination.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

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
  // Begins `destination` in `count` children at once, each killed (SIGKILL) once it has
  // written part of its file: they are all at work at the same time, so none takes another's
  // file for one left behind. Gives the names the files they left have in host folder `folder`.
  std::set<std::string> LeaveTemporaryFiles(const std::string& destination, int count,
                                            const std::string& folder = "c") {
    const std::set<std::string> before = Names(folder);
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
      std::fflush(nullptr);
      const pid_t child = fork();
      if (child == 0) {
        SafeDestination safe;
        const char byte = safe.Begin(destination.c_str(), nullptr) ? 'y' : 'n';
        if (byte == 'y') WriteThrough(safe, "half written");
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        for (;;) pause();
      }
      children.push_back(child);
    }
    for (int i = 0; i < count; ++i) {
      char byte = 0;
      EXPECT_EQ(read(ready[0], &byte, 1), 1);
      EXPECT_EQ(byte, 'y');
    }
    for (const pid_t child : children) {
      kill(child, SIGKILL);
      int status = 0;
      waitpid(child, &status, 0);
    }
    close(ready[0]);
    close(ready[1]);
    std::set<std::string> left;
    for (const std::string& name : Names(folder)) {
      if (before.count(name) == 0) left.insert(name);
    }
    return left;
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

// What a killed program leaves, the next command in that directory removes; never what only
// looks like it, nor what a live writer holds.
TEST_F(SafeDestinationTest, TheNextBeginRemovesWhatKilledWritersLeft) {
  WriteHostFile("c/A.QZ", "old");
  const std::set<std::string> left = LeaveTemporaryFiles("C:\\A.QZ", 5);
  ASSERT_EQ(left.size(), 5u);
  for (const std::string& name : left) ASSERT_EQ(name.rfind("~TV", 0), 0u) << name;
  EXPECT_EQ(ReadHostFile("c/A.QZ"), "old");
  // A user's own file of such a name, and a copy of a left one (a mark for another file).
  WriteHostFile("c/~TV00001.TMP", "mine");
  const std::string copied = "c/~TV00002.TMP";
  WriteHostFile(copied, "a copy");
  char mark[256];
  const ssize_t length = getxattr(Host("c/" + *left.begin()).c_str(), "user.qorwin.temporary",
                                  mark, sizeof mark);
  ASSERT_GT(length, 0);
  ASSERT_EQ(setxattr(Host(copied).c_str(), "user.qorwin.temporary", mark,
                     static_cast<size_t>(length), 0), 0);
  // A writer of this process that is still at work.
  SafeDestination live;
  ASSERT_TRUE(live.Begin("C:\\B.QZ", nullptr));
  const std::string liveName = fs::path(live.TemporaryName()).string().substr(3);

  SafeDestination next;
  ASSERT_TRUE(next.Begin("C:\\A.QZ", nullptr));
  WriteThrough(next, "whole");
  ASSERT_TRUE(next.Commit());
  const std::set<std::string> names = Names("c");
  for (const std::string& name : left) EXPECT_EQ(names.count(name), 0u) << name;
  EXPECT_EQ(names, (std::set<std::string>{"A.QZ", "~TV00001.TMP", "~TV00002.TMP", liveName}));
  EXPECT_EQ(ReadHostFile("c/~TV00001.TMP"), "mine");
}

// Another program's writer, still at work, holds its file against every other program.
TEST_F(SafeDestinationTest, AWriterInAnotherProgramKeepsItsFile) {
  int ready[2];
  int done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    SafeDestination safe;
    const char byte = safe.Begin("C:\\A.QZ", nullptr) ? 'y' : 'n';
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    char ignored;
    if (read(done[0], &ignored, 1) < 0) _exit(1);
    _exit(0);  // the file stays, unremoved, for the parent to see
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  const std::set<std::string> held = Names("c");
  ASSERT_EQ(held.size(), 1u);
  SafeDestination mine;
  ASSERT_TRUE(mine.Begin("C:\\A.QZ", nullptr));
  EXPECT_EQ(Names("c").count(*held.begin()), 1u);
  mine.Abandon();
  ASSERT_EQ(write(done[1], "x", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  // Its writer gone, the file is now one left behind.
  ASSERT_TRUE(mine.Begin("C:\\A.QZ", nullptr));
  EXPECT_EQ(Names("c").count(*held.begin()), 0u);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

// The mark lives in an extended attribute: tmpfs keeps one as ext4 does; on a file system that
// keeps none (ramfs), the files are never marked, so never taken for left ones, and the
// commands work as before.
struct FileSystemCase {
  const char* name;
  const char* type;
  bool reclaimed;
};

const FileSystemCase kFileSystemCases[] = {
    {"Tmpfs", "tmpfs", true},
    {"RamfsWithoutExtendedAttributes", "ramfs", false},
};

class SafeDestinationFileSystems : public SafeDestinationTest,
                                   public ::testing::WithParamInterface<FileSystemCase> {};

TEST_P(SafeDestinationFileSystems, ReclaimWhatTheMarkAllows) {
  const FileSystemCase& c = GetParam();
  MakeHostDirectory("c/mounted");
  const std::string mounted = Host("c/mounted").string();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // A mount of the child's own, gone with it.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        mount(c.type, mounted.c_str(), c.type, 0, nullptr) != 0) {
      _exit(77);
    }
    // Three writers killed.
    const int leftBefore = static_cast<int>(LeaveTemporaryFiles("C:\\MOUNTED\\A.QZ", 3,
                                                                "c/mounted").size());
    SafeDestination next;
    if (!next.Begin("C:\\MOUNTED\\A.QZ", nullptr)) _exit(2);
    WriteThrough(next, "whole");
    if (!next.Commit()) _exit(3);
    int leftAfter = 0;
    for (const auto& entry : fs::directory_iterator(mounted)) leftAfter += entry.is_regular_file();
    // Three left, then the destination and whatever was not reclaimed.
    _exit(leftBefore != 3 ? 4 : leftAfter == 1 ? 10 : leftAfter == 4 ? 11 : 5);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no " << c.type << " can be mounted here";
  EXPECT_EQ(WEXITSTATUS(status), c.reclaimed ? 10 : 11);
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeDestinationFileSystems, ::testing::ValuesIn(kFileSystemCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SafeDestinationTest, ADurableCommitFlushesBeforeAndAfterTheRename) {
  qorwin::SetDurableReplacement(true);
  SafeDestination safe;
  ASSERT_TRUE(safe.Begin("C:\\A.QZ", nullptr));
  WriteThrough(safe, "new");
  const int before = qorwin::testing::SyncCalls();
  const bool committed = safe.Commit();
  qorwin::SetDurableReplacement(false);
  ASSERT_TRUE(committed);
  EXPECT_EQ(qorwin::testing::SyncCalls(), before + 2);
  EXPECT_EQ(ReadHostFile("c/A.QZ"), "new");
}

}  // namespace
