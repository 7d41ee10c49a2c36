// qz as a person runs it: the built executable as a child process over real files in a fresh
// temporary directory that the drive table maps as drive C:.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct QzRun {
  int status = -1;  // the exit status, or -1 when the child did not exit
  std::string out;
  std::string err;
};

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class QzTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binaryDir = std::getenv("TARVOLK_BINARY_DIR");
    qz_ = binaryDir != nullptr ? std::string(binaryDir) + "/tools/qz/qz" : std::string(QZ_PATH);
    ASSERT_EQ(access(qz_.c_str(), X_OK), 0) << qz_;
    char pattern[] = "/tmp/tarvolk-qz-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }

  std::string Path(const std::string& name) const { return root_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  time_t Modified(const std::string& name) const {
    struct stat status {};
    stat(Path(name).c_str(), &status);
    return status.st_mtime;
  }

  // Runs qz with `arguments` in the temporary directory, drive C: mapped onto it.
  QzRun Qz(const std::vector<std::string>& arguments,
           const std::string& drives = std::string()) const {
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
      dup2(outPipe[1], 1);
      dup2(errPipe[1], 2);
      close(outPipe[0]);
      close(errPipe[0]);
      if (chdir(root_.c_str()) != 0) _exit(126);
      setenv("QORWIN_DRIVES", drives.empty() ? ("c=" + root_).c_str() : drives.c_str(), 1);
      unsetenv("QORWIN_BOX_LOG");
      unsetenv("DISPLAY");
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(qz_.c_str()));
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(qz_.c_str(), argv.data());
      _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    QzRun run;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
      if (poll(fds, 2, -1) < 0) break;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
        if (n <= 0) {
          close(fds[i].fd);
          fds[i].fd = -1;
          --open;
        } else {
          (i == 0 ? run.out : run.err).append(buffer, static_cast<size_t>(n));
        }
      }
    }
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  std::string qz_;
  std::string root_;
};

std::string Text(size_t size) {
  std::string text;
  unsigned state = 7;
  while (text.size() < size) {
    state = state * 1103515245u + 12345u;
    static const char* const kWords[] = {"pack ", "restore ", "piece ", "chunk ", "ring\n"};
    text += kWords[(state >> 16) % 5];
  }
  text.resize(size);
  return text;
}

TEST_F(QzTest, PacksRestoresAndDescribes) {
  const std::string original = Text(200000);
  Write("notes.txt", original);
  // DOS times have even seconds.
  const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Path("notes.txt").c_str(), times, 0), 0);

  const QzRun pack = Qz({"pack", Path("notes.txt"), Path("notes.qz")});
  EXPECT_EQ(pack.status, 0) << pack.err;
  EXPECT_NE(pack.out.find("packed"), std::string::npos) << pack.out;
  EXPECT_EQ(pack.err, "");
  EXPECT_EQ(Modified("notes.qz"), Modified("notes.txt"));

  // Relative paths are taken from the current directory.
  const QzRun unpack = Qz({"unpack", "notes.qz", "again.txt"});
  EXPECT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_NE(unpack.out.find("restored"), std::string::npos) << unpack.out;
  EXPECT_EQ(Read("again.txt"), original);
  EXPECT_EQ(Modified("again.txt"), Modified("notes.txt"));

  const QzRun info = Qz({"info", Path("notes.qz")});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("source name:    notes.txt\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("source size:    200000 bytes\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("chunk count:    4\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("ratio:          "), std::string::npos) << info.out;
}

TEST_F(QzTest, SaysWhenThereIsNothingToDo) {
  Write("a.txt", Text(1000));
  ASSERT_EQ(Qz({"pack", "a.txt", "a.qz"}).status, 0);
  ASSERT_EQ(Qz({"unpack", "a.qz", "b.txt"}).status, 0);

  const QzRun pack = Qz({"pack", "a.txt", "a.qz"});
  EXPECT_EQ(pack.status, 0);
  EXPECT_NE(pack.out.find("up to date"), std::string::npos) << pack.out;
  EXPECT_EQ(pack.err, "");
  const QzRun unpack = Qz({"unpack", "a.qz", "b.txt"});
  EXPECT_EQ(unpack.status, 0);
  EXPECT_NE(unpack.out.find("up to date"), std::string::npos) << unpack.out;
  EXPECT_EQ(unpack.err, "");
}

TEST_F(QzTest, MissingSourceIsAFailure) {
  const QzRun run = Qz({"pack", "none.txt", "none.qz"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("none.txt: no such file"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(Path("none.qz")));
}

// The program's messages reach standard error once each, in UTF-8, with their caption.
TEST_F(QzTest, ProgramMessagesArePrintedOnceEach) {
  Write("bad.qz", "QZ but not a container at all, and far too short for one");
  const QzRun notContainer = Qz({"unpack", "bad.qz", "out.txt"});
  EXPECT_EQ(notContainer.status, 1);
  EXPECT_EQ(Count(notContainer.err, "Tarvolk の圧縮ファイルじゃないわ。"), 1u) << notContainer.err;
  EXPECT_EQ(Count(notContainer.err, "message box \"Tarvolk\" (exclamation, OK):"), 1u)
      << notContainer.err;
  EXPECT_EQ(Count(notContainer.err, "beep"), 1u) << notContainer.err;
  EXPECT_EQ(notContainer.out, "");

  Write("a.txt", Text(100));
  std::filesystem::create_directory(Path("dir.qz"));
  const QzRun created = Qz({"pack", "a.txt", "dir.qz"});
  EXPECT_EQ(created.status, 1);
  EXPECT_EQ(Count(created.err, "の作成に失敗しちゃった。"), 1u) << created.err;
  EXPECT_EQ(Count(created.err, "C:\\dir.qz"), 1u) << created.err;
  EXPECT_EQ(Count(created.err, "message box"), 2u) << "the box and its answer: " << created.err;
}

TEST_F(QzTest, InfoOnADamagedContainerFails) {
  Write("a.txt", Text(1000));
  ASSERT_EQ(Qz({"pack", "a.txt", "a.qz"}).status, 0);
  std::string container = Read("a.qz");
  container.pop_back();
  Write("a.qz", container);
  const QzRun info = Qz({"info", "a.qz"});
  EXPECT_EQ(info.status, 1);
  EXPECT_NE(info.out.find("fault: "), std::string::npos) << info.out;
}

TEST_F(QzTest, PathOffTheDriveTableIsAFailure) {
  std::filesystem::create_directory(Path("mapped"));
  Write("a.txt", Text(100));
  const QzRun run = Qz({"pack", Path("a.txt"), Path("mapped/a.qz")}, "c=" + Path("mapped"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("not on a drive of the drive table"), std::string::npos) << run.err;
}

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
};

class QzUsage : public QzTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(QzUsage, ExitsWithItsStatus) {
  const QzRun run = Qz(GetParam().arguments);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  if (GetParam().status == 0) {
    EXPECT_NE(run.out.find("Usage: qz pack SRC DST"), std::string::npos);
  } else {
    EXPECT_NE(run.err.find("Try 'qz --help'."), std::string::npos) << run.err;
  }
}

const UsageCase kUsageCases[] = {
    {"Help", {"--help"}, 0},
    {"Nothing", {}, 64},
    {"UnknownCommand", {"squeeze", "a", "b"}, 64},
    {"PackWithOneName", {"pack", "a"}, 64},
    {"UnpackWithThreeNames", {"unpack", "a", "b", "c"}, 64},
    {"InfoWithoutAName", {"info"}, 64},
};

INSTANTIATE_TEST_SUITE_P(Cases, QzUsage, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
