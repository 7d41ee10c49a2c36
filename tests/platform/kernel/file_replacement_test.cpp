// The kernel's calls for writing a file under a name of its own and putting it in another's
// place, what kind of file a handle holds, opens that never block, names the system cannot look
// up, the file size limit, and the injected transfer faults, against real files.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/platform/kernel/kernel_fixture.h"

namespace qorwin_test {
namespace {

namespace fs = std::filesystem;
using qorwin::HFILE;
using qorwin::HFILE_ERROR;
using qorwin::OFSTRUCT;
using qorwin::WORD;

// What _lread and _lwrite give when a transfer fails. A short count, such as 100 bytes of 300, is
// a result and not a failure.
constexpr qorwin::UINT kFailure = 0xFFFF;

// Runs `body` in a forked child and gives its exit status (0 to 255), or -1 when the child did
// not end normally (a signal killed it).
int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  // _exit ends the child here, without going back into the test runner or running exit handlers
  // and static destructors that belong to the parent.
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool BecomeUnprivileged() {
  // Root passes permission checks, so only root has to give up its rights; any other user already
  // counts as unprivileged.
  if (geteuid() != 0) return true;
  // The group goes first: once setuid has given up root, the process may no longer change its
  // group.
  return setgid(65534) == 0 && setuid(65534) == 0;
}

class FileReplacement : public KernelFixture {};

TEST_F(FileReplacement, FifoOpensAtOnceAndItsReadsNeverWait) {
  ASSERT_EQ(mkfifo(Host("c/pipe").c_str(), 0666), 0);
  // Nobody reads the FIFO: opening it for writing would wait for ever; it fails as a file that
  // exists and may not be opened, never as a missing one.
  OFSTRUCT info{};
  EXPECT_EQ(qorwin::OpenFile("C:\\PIPE", &info, qorwin::OF_WRITE), HFILE_ERROR);
  EXPECT_EQ(info.nErrCode, qorwin::kDosErrorAccessDenied);
  EXPECT_FALSE(qorwin::IsMissingFileError(info.nErrCode));

  // A writer that holds the FIFO open and writes nothing: a read gives up at once.
  const int writer = open(Host("c/pipe").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  alarm(30);  // a read that waits ends the test here
  const HFILE file = qorwin::OpenFile("C:\\PIPE", &info, qorwin::OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(qorwin::IsRegularFile(file), qorwin::FALSE);
  char byte = 0;
  // While a writer is attached, an empty FIFO is not at its end, so the read has neither bytes nor
  // an end of file to report and must give a failure, not 0.
  EXPECT_EQ(qorwin::_lread(file, &byte, 1), kFailure);
  // Cancels the alarm, whose signal would otherwise end the whole test process, perhaps in the
  // middle of a later test.
  alarm(0);
  qorwin::_lclose(file);
  close(writer);
}

TEST_F(FileReplacement, OnlyRegularFilesAreRegular) {
  WriteHostFile("c/plain.txt", "x");
  MapDrives(DefaultDrives() + ";e=/dev");
  OFSTRUCT info{};
  const HFILE plain = qorwin::OpenFile("C:\\PLAIN.TXT", &info, qorwin::OF_READ);
  const HFILE device = qorwin::OpenFile("E:\\NULL", &info, qorwin::OF_READ);
  ASSERT_NE(plain, HFILE_ERROR);
  ASSERT_NE(device, HFILE_ERROR);
  EXPECT_EQ(qorwin::IsRegularFile(plain), qorwin::TRUE);
  EXPECT_EQ(qorwin::IsRegularFile(device), qorwin::FALSE);
  EXPECT_EQ(qorwin::IsRegularFile(99), qorwin::FALSE);
  qorwin::_lclose(plain);
  qorwin::_lclose(device);
}

// A directory that may not be searched hides whether a name in it exists: that is an error of
// its own, never "not found".
TEST_F(FileReplacement, NameBehindAClosedDirectoryIsNoMissingFile) {
  WriteHostFile("c/locked/a.txt", "secret");
  ASSERT_EQ(chmod(Host("c/locked").c_str(), 0700), 0);
  // If the child changes to another user, that user must be able to search the test's root and
  // drive C:, so that the locked directory is the one that stops it.
  ASSERT_EQ(chmod(Host("c").c_str(), 0755), 0);
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  // Root rights given up for good cannot be regained, so a child does it and the test process
  // keeps its own. The exit status carries the DOS error; 255 means that the user could not be
  // changed and 254 that the file opened.
  const int error = InChild([] {
    if (!BecomeUnprivileged()) return 255;
    OFSTRUCT info{};
    if (qorwin::OpenFile("C:\\LOCKED\\A.TXT", &info, qorwin::OF_READ) != HFILE_ERROR) return 254;
    return static_cast<int>(info.nErrCode);
  });
  if (error == 255) GTEST_SKIP() << "cannot become an unprivileged user";
  EXPECT_EQ(error, qorwin::kDosErrorAccessDenied);
  EXPECT_FALSE(qorwin::IsMissingFileError(static_cast<WORD>(error)));
}

TEST_F(FileReplacement, MissingNamesAreMissing) {
  OFSTRUCT info{};
  EXPECT_EQ(qorwin::OpenFile("C:\\NONE.TXT", &info, qorwin::OF_READ), HFILE_ERROR);
  EXPECT_TRUE(qorwin::IsMissingFileError(info.nErrCode));
  EXPECT_EQ(qorwin::OpenFile("C:\\NONE\\A.TXT", &info, qorwin::OF_READ), HFILE_ERROR);
  EXPECT_TRUE(qorwin::IsMissingFileError(info.nErrCode));
  EXPECT_FALSE(qorwin::IsMissingFileError(qorwin::kDosErrorAccessDenied));
  EXPECT_FALSE(qorwin::IsMissingFileError(qorwin::kDosErrorGeneralFailure));
}

// Declared ahead because the two types need each other: LinkCase's function takes a
// FollowLinksCases, and that class takes LinkCase as its parameter.
class FollowLinksCases;

struct LinkCase {
  const char* name;
  void (*prepare)(FollowLinksCases& test);
  const char* dosPath;
  WORD error;
  const char* target;  // when error is 0
};

class FollowLinksCases : public FileReplacement, public ::testing::WithParamInterface<LinkCase> {
 public:
  using FileReplacement::Host;
  using FileReplacement::WriteHostFile;
};

// The target is spelt as on disk as far as it exists, and a missing last name keeps the caller's
// spelling: C:\DATA\NEW.TXT gives C:\Data\NEW.TXT. A missing file is no error as long as its
// directory exists, so a dangling link still gives the place it names.
const LinkCase kLinkCases[] = {
    {"PlainFileSpeltAsOnDisk", [](FollowLinksCases&) {}, "c:\\data\\FILE.TXT", 0,
     "C:\\Data\\file.txt"},
    {"MissingFile", [](FollowLinksCases&) {}, "C:\\DATA\\NEW.TXT", 0, "C:\\Data\\NEW.TXT"},
    {"RelativeLink",
     [](FollowLinksCases& t) {
       fs::create_symlink("Data/file.txt", t.Host("c/link"));
     },
     "C:\\LINK", 0, "C:\\Data\\file.txt"},
    {"LinkToALinkOnAnotherDrive",
     [](FollowLinksCases& t) {
       auto& c = t;
       c.WriteHostFile("d/far.txt", "far");
       fs::create_symlink(c.Host("d/far.txt"), c.Host("c/second"));
       // This link is relative, so it is read from the directory that holds it: c/link leads to
       // c/second, and that to d/far.txt, which is D:\far.txt.
       fs::create_symlink("second", c.Host("c/link"));
     },
     "C:\\LINK", 0, "D:\\far.txt"},
    {"DanglingLink",
     [](FollowLinksCases& t) {
       fs::create_symlink("Data/later.txt", t.Host("c/link"));
     },
     "C:\\LINK", 0, "C:\\Data\\later.txt"},
    {"LinkIntoAMissingDirectory",
     [](FollowLinksCases& t) {
       fs::create_symlink("none/later.txt", t.Host("c/link"));
     },
     "C:\\LINK", qorwin::kDosErrorPathNotFound, nullptr},
    {"LinkOffTheDrives",
     [](FollowLinksCases& t) {
       // The root directory lies above the directories mapped as drives, so the link's end has no
       // DOS path to give.
       fs::create_symlink("/", t.Host("c/link"));
     },
     "C:\\LINK", qorwin::kDosErrorPathNotFound, nullptr},
    {"Loop",
     [](FollowLinksCases& t) {
       auto& c = t;
       // a leads to b and b back to a, so there is no end to find; the call must give up with an
       // error instead of going round for ever.
       fs::create_symlink("b", c.Host("c/a"));
       fs::create_symlink("a", c.Host("c/b"));
     },
     "C:\\A", qorwin::kDosErrorPathNotFound, nullptr},
    {"MissingDirectory", [](FollowLinksCases&) {}, "C:\\NONE\\A.TXT",
     qorwin::kDosErrorPathNotFound, nullptr},
};

TEST_P(FollowLinksCases, GiveTheFileAtTheEnd) {
  const LinkCase& c = GetParam();
  WriteHostFile("c/Data/file.txt", "data");
  c.prepare(*this);
  std::string target = "unchanged";
  EXPECT_EQ(qorwin::FollowLinks(c.dosPath, &target), c.error);
  EXPECT_EQ(target, c.target != nullptr ? c.target : "unchanged");
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowLinksCases, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileReplacement, NewFileIsMadeOnlyWhereNoneIs) {
  WriteHostFile("c/taken.txt", "taken");
  WORD error = 0;
  EXPECT_EQ(qorwin::CreateNewFile("C:\\TAKEN.TXT", &error), HFILE_ERROR);
  EXPECT_EQ(error, qorwin::kDosErrorFileExists);
  // Where the file system tells upper from lower case, a bare exclusive create would succeed under
  // this name, so the refusal needs a search of the directory for other spellings.
  EXPECT_EQ(qorwin::CreateNewFile("C:\\taken.TXT", &error), HFILE_ERROR);  // another spelling
  EXPECT_EQ(error, qorwin::kDosErrorFileExists);
  EXPECT_EQ(qorwin::CreateNewFile("C:\\NONE\\NEW.TXT", &error), HFILE_ERROR);
  EXPECT_EQ(error, qorwin::kDosErrorPathNotFound);
  EXPECT_EQ(ReadHostFile("c/taken.txt"), "taken");

  const HFILE file = qorwin::CreateNewFile("C:\\NEW.TXT", &error);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(qorwin::_lwrite(file, "new", 3), 3u);
  EXPECT_EQ(qorwin::_llseek(file, 0, 0), 0);
  char back[3] = {};
  EXPECT_EQ(qorwin::_lread(file, back, 3), 3u);  // open for reading and writing
  qorwin::_lclose(file);
  EXPECT_EQ(ReadHostFile("c/NEW.TXT"), "new");
}

TEST_F(FileReplacement, ReplaceFileRenamesOverInOneStep) {
  WriteHostFile("c/old.txt", "old");
  WriteHostFile("c/new.tmp", "new");
  EXPECT_EQ(qorwin::ReplaceFile("C:\\NEW.TMP", "C:\\OLD.TXT"), 0);
  // The replaced file keeps the spelling it had on disk, old.txt, although the call named it
  // OLD.TXT.
  EXPECT_EQ(ReadHostFile("c/old.txt"), "new");
  EXPECT_FALSE(fs::exists(Host("c/new.tmp")));
  EXPECT_EQ(qorwin::ReplaceFile("C:\\NEW.TMP", "C:\\OLD.TXT"), qorwin::kDosErrorFileNotFound);
  WriteHostFile("c/other.tmp", "other");
  // The target need not exist; the file then takes the name as the caller spells it.
  EXPECT_EQ(qorwin::ReplaceFile("C:\\OTHER.TMP", "C:\\FRESH.TXT"), 0);
  EXPECT_EQ(ReadHostFile("c/FRESH.TXT"), "other");
}

TEST_F(FileReplacement, ReadFileAccessGivesTheBitsOwnerAndGroupThroughLinks) {
  WriteHostFile("c/model.txt", "m");
  // 04751 is the set-user-ID bit with 0751. Expecting the same number back shows that mode holds
  // the bits above 0777 but not the file type bits that stat puts with them.
  ASSERT_EQ(chmod(Host("c/model.txt").c_str(), 04751), 0);
  fs::create_symlink("model.txt", Host("c/link.txt"));
  qorwin::FileAccess access{};
  EXPECT_EQ(qorwin::ReadFileAccess("C:\\LINK.TXT", &access), 0);
  EXPECT_EQ(access.mode, 04751u);
  EXPECT_EQ(access.owner, geteuid());
  EXPECT_EQ(access.group, getegid());
  EXPECT_EQ(qorwin::ReadFileAccess("C:\\NONE.TXT", &access), qorwin::kDosErrorFileNotFound);
}

// What a name holds, found without opening it: a device is never opened to see.
TEST_F(FileReplacement, KindOfFileTellsRegularFilesFromEverythingElse) {
  WriteHostFile("c/plain.txt", "p");
  fs::create_directory(Host("c/folder"));
  ASSERT_EQ(mkfifo(Host("c/pipe").c_str(), 0666), 0);
  fs::create_symlink("/dev/null", Host("c/device"));
  fs::create_symlink("plain.txt", Host("c/link"));
  fs::create_symlink("gone.txt", Host("c/dangling"));
  EXPECT_EQ(qorwin::KindOfFile("C:\\PLAIN.TXT"), qorwin::FileKind::kRegular);
  EXPECT_EQ(qorwin::KindOfFile("C:\\LINK"), qorwin::FileKind::kRegular);
  EXPECT_EQ(qorwin::KindOfFile("C:\\FOLDER"), qorwin::FileKind::kOther);
  EXPECT_EQ(qorwin::KindOfFile("C:\\PIPE"), qorwin::FileKind::kOther);
  EXPECT_EQ(qorwin::KindOfFile("C:\\DEVICE"), qorwin::FileKind::kOther);
  EXPECT_EQ(qorwin::KindOfFile("C:\\DANGLING"), qorwin::FileKind::kNone);
  EXPECT_EQ(qorwin::KindOfFile("C:\\NONE.TXT"), qorwin::FileKind::kNone);
  EXPECT_EQ(qorwin::KindOfFile("C:\\NONE\\A.TXT"), qorwin::FileKind::kNone);
}

TEST_F(FileReplacement, InjectedFaultsFailTheTransfersAskedFor) {
  WriteHostFile("c/data.bin", std::string(1000, 'd'));
  // Resolves links in the temporary directory's own path, as the predicate compares the whole
  // string with the path that the transfer reports.
  const std::string host = fs::canonical(Host("c/data.bin")).string();
  qorwin::testing::FailTransfersWhere([&](const qorwin::testing::Transfer& transfer) {
    // True for a transfer whose bytes include byte 500. Reading 400 from 0 ends before it and
    // passes; reading 200 from 400 covers 400 to 599 and fails, as does writing 100 from 450.
    return transfer.hostPath == host && transfer.position <= 500 &&
           500 < transfer.position + static_cast<qorwin::LONG>(transfer.count);
  });
  OFSTRUCT info{};
  const HFILE file = qorwin::OpenFile("C:\\DATA.BIN", &info, qorwin::OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  char buffer[600];
  EXPECT_EQ(qorwin::_lread(file, buffer, 400), 400u);
  EXPECT_EQ(qorwin::_lread(file, buffer, 200), kFailure);
  EXPECT_EQ(qorwin::_llseek(file, 450, 0), 450);
  EXPECT_EQ(qorwin::_lwrite(file, buffer, 100), kFailure);
  // Takes the predicate away before `host`, which it holds by reference, goes out of scope; the
  // read after it also shows that the handle still works.
  qorwin::testing::FailTransfersWhere(nullptr);
  EXPECT_EQ(qorwin::_lread(file, buffer, 100), 100u);
  qorwin::_lclose(file);
}

// Past the file size limit a write falls short instead of ending the process.
TEST_F(FileReplacement, FileSizeLimitShortensTheWriteOnceTheSignalIsIgnored) {
  // A child does this because the lowered hard limit and the ignored signal would stay with the
  // test process and affect later tests.
  const int status = InChild([this] {
    qorwin::IgnoreFileSizeLimitSignal();
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = 100;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 255;
    OFSTRUCT info{};
    const HFILE file = qorwin::OpenFile("C:\\BIG.BIN", &info, qorwin::OF_CREATE);
    if (file == HFILE_ERROR) return 254;
    const std::string bytes(300, 'b');
    const qorwin::UINT first = qorwin::_lwrite(file, bytes.data(), 300);
    const qorwin::UINT second = qorwin::_lwrite(file, bytes.data(), 300);
    qorwin::_lclose(file);
    // The first write stores 100 of its 300 bytes. The second starts at the limit, cannot store
    // even one and so fails.
    return first == 100 && second == kFailure ? 0 : 253;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(fs::file_size(Host("c/BIG.BIN")), 100u);
}

}  // namespace
}  // namespace qorwin_test
