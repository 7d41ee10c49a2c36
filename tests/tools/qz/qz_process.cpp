/*
 * Makes repeatable test data and runs qz, or a shell that can call it, as a child process whose
 * output and exit status are collected. SetUp makes a scratch directory whose path then serves as
 * the child's working directory, drive C: and TMPDIR unless a setting says otherwise. Each run
 * forks, lays the child's streams while relative paths still mean the test's own directory,
 * prepares the environment, and then execs. Piped runs end up in RunChild, which feeds input and
 * gathers output in one poll loop; terminal runs read a pseudo-terminal instead. StartQz only
 * forks and leaves the waiting to its caller.
 */
#include "tests/tools/qz/qz_process.h"

#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "codec/check_value.h"
#include "codec/container_format.h"
#include "codec/lzss.h"

namespace qz_test {

// The generator starts from the same state each time, so a shorter text is a prefix of a longer
// one. Words are picked from bits 16 and up because the low bits of such a generator repeat after
// short periods. The last word is cut to fit `size`.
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

std::string Noise(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned state = seed;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    // The cast keeps bits 23 to 30 of the state, again clear of the weak low bits.
    c = static_cast<char>(state >> 23);
  }
  return bytes;
}

// Cuts the noise into areas of kLzssAreaSize bytes, one chunk each: a size one byte above the area
// gives a full chunk and a chunk of 1 byte. Size 0 gives a header alone, with the empty check
// value. `size` must fit the header's int32_t fields.
std::string StoredContainer(size_t size) {
  const std::string noise = Noise(size, 5);
  tarvolk::ContainerHeader header = tarvolk::NewContainerHeader();
  std::string chunks;
  uint32_t checkValue = tarvolk::kEmptyCheckValue;
  for (size_t at = 0; at < size; at += tarvolk::kLzssAreaSize) {
    const size_t length = std::min<size_t>(tarvolk::kLzssAreaSize, size - at);
    tarvolk::ChunkHeader chunk{};
    chunk.method = tarvolk::kMethodStored;
    chunk.payloadLength = static_cast<int32_t>(length);
    chunk.pieceLength = static_cast<int32_t>(length);
    uint8_t bytes[tarvolk::kChunkHeaderSize];
    tarvolk::WriteChunkHeader(chunk, bytes);
    chunks.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    chunks.append(noise, at, length);
    // The check value runs on across chunks and covers the source bytes only, not the chunk
    // headers.
    checkValue = tarvolk::ExtendCheckValue(
        checkValue, reinterpret_cast<const uint8_t*>(noise.data()) + at, length);
    header.payloadTotal += static_cast<int32_t>(length);
  }
  header.sourceSize = static_cast<int32_t>(size);
  // The container header can be filled in only now, since its size and check value depend on all
  // the chunks, yet it goes first in the result.
  header.containerSize = static_cast<int32_t>(tarvolk::kContainerHeaderSize + chunks.size());
  header.sourceDate = 20010909;
  header.sourceTime = 120000;
  tarvolk::SetSourceName(header, "NOISE.BIN");
  tarvolk::SetCheckMark(header, checkValue);
  uint8_t bytes[tarvolk::kContainerHeaderSize];
  tarvolk::WriteContainerHeader(header, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes) + chunks;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search resumes one byte after each match, so overlapping matches count: "aa" occurs twice
  // in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string QzExecutable() {
  // The variable is read at run time and wins over the path compiled in as QZ_PATH.
  const char* binaryDir = std::getenv("TARVOLK_BINARY_DIR");
  return binaryDir != nullptr ? std::string(binaryDir) + "/tools/qz/qz" : std::string(QZ_PATH);
}

void QzTest::SetUp() {
  qz_ = QzExecutable();
  ASSERT_EQ(access(qz_.c_str(), X_OK), 0) << qz_;
  // mkdtemp replaces the X's in place, so the pattern must be a writable array.
  char pattern[] = "/tmp/tarvolk-qz-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = pattern;
}

void QzTest::TearDown() {
  // With an error code remove_all reports failure without throwing, so a failed cleanup does not
  // fail the test.
  std::error_code error;
  std::filesystem::remove_all(root_, error);
}

void QzTest::Write(const std::string& name, const std::string& bytes) const {
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before a child is started.
  std::ofstream(Path(name), std::ios::binary) << bytes;
}

std::string QzTest::Read(const std::string& name) const {
  // A file that cannot be opened reads as an empty string; Exists tells the two apart.
  std::ifstream in(Path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool QzTest::Exists(const std::string& name) const {
  std::error_code error;
  return std::filesystem::exists(Path(name), error);
}

time_t QzTest::Modified(const std::string& name) const {
  // Zeroed first, so that a file that is not there gives time 0.
  struct stat status {};
  stat(Path(name).c_str(), &status);
  return status.st_mtime;
}

void QzTest::SetModified(const std::string& name, time_t when) const {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), times, 0), 0);
}

std::vector<std::string> QzTest::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root_)) {
    const std::string name = entry.path().filename().string();
    if (name != "windows") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// In the child: the working directory, drive C: and the scratch directories all `root`.
void PrepareChildIn(const std::string& root, const QzSetting& setting) {
  // _exit, unlike exit, leaves alone the exit handlers and unflushed stdio buffers that the child
  // inherited from the test.
  if (chdir(root.c_str()) != 0) _exit(126);
  setenv("QORWIN_DRIVES", setting.drives.empty() ? ("c=" + root).c_str() : setting.drives.c_str(),
         1);
  // The Windows directory and the scratch files of -c and '-' stay inside the test's directory.
  setenv("XDG_DATA_HOME", root.c_str(), 1);
  setenv("TMPDIR", root.c_str(), 1);
  unsetenv("QORWIN_BOX_LOG");
  unsetenv("DISPLAY");
  // The same lines whatever locale the tests run in.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "C", 1);
  // Applied after the defaults above, so a test can replace them, LANG for example.
  for (const auto& [name, value] : setting.environment) setenv(name.c_str(), value.c_str(), 1);
}

// The argv entries point into the caller's strings, which live until execv replaces the process.
// Status 127 is reached only when execv fails.
[[noreturn]] void ExecQzAt(const std::string& qz, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(qz.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(qz.c_str(), argv.data());
  _exit(127);
}

}  // namespace

bool HasJapaneseLocale() {
  // newlocale returns zero when the locale is not installed.
  const locale_t japanese = newlocale(LC_MESSAGES_MASK, kJapaneseLocale, static_cast<locale_t>(0));
  if (japanese == static_cast<locale_t>(0)) return false;
  freelocale(japanese);
  return true;
}

void QzTest::PrepareChild(const QzSetting& setting) const { PrepareChildIn(root_, setting); }

void QzTest::ExecQz(const std::vector<std::string>& arguments) const { ExecQzAt(qz_, arguments); }

// The caller must reap the returned child with waitpid, and keeps its own copies of the
// descriptors.
pid_t QzTest::StartQz(const std::vector<std::string>& arguments, int outputFd, int errorFd,
                      int inputFd) const {
  const pid_t child = fork();
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(nothing, fd);
    if (outputFd >= 0) dup2(outputFd, 1);
    if (errorFd >= 0) dup2(errorFd, 2);
    if (inputFd >= 0) dup2(inputFd, 0);
    close(nothing);
    // The test's own pipes stay out of qz, so that closing them here is seen there.
    for (int fd : {outputFd, errorFd, inputFd}) {
      // Skips descriptors that were not given (-1) and the standard streams themselves.
      if (fd > 2) close(fd);
    }
    // A test that ignores SIGPIPE would hand that on to qz.
    signal(SIGPIPE, SIG_DFL);
    PrepareChild({});
    ExecQz(arguments);
  }
  return child;
}

QzRun QzTest::Qz(const std::vector<std::string>& arguments, const QzSetting& setting) const {
  return RunQz(qz_, root_, arguments, setting);
}

QzRun QzTest::Shell(const std::string& command, const QzSetting& setting) const {
  return RunShell(qz_, root_, {"-c", command}, setting);
}

namespace {

// In the child: the tmpfs of `setting`, in a mount namespace of its own, as its TMPDIR.
void MountSmallTemporaryDirectory(const QzSetting& setting) {
  if (setting.tmpfsAt.empty()) return;
  // The namespace goes away with its last process, and the tmpfs with it, so nothing has to be
  // unmounted.
  if (unshare(CLONE_NEWNS) != 0) _exit(kCannotMount);
  // Nothing mounted here reaches the test's own namespace.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(kCannotMount);
  const std::string options = "size=" + setting.tmpfsSize;
  if (mount("tmpfs", setting.tmpfsAt.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    _exit(kCannotMount);
  }
  // Must come after PrepareChildIn, which points TMPDIR at the root.
  setenv("TMPDIR", setting.tmpfsAt.c_str(), 1);
}

// Declared ahead for the two wrappers below; both unnamed namespaces in this file are the same
// one.
QzRun RunChild(const std::string& program, const std::string& root,
               const std::vector<std::string>& arguments, const QzSetting& setting,
               const std::string& qz);

}  // namespace

QzRun RunQz(const std::string& qz, const std::string& root,
            const std::vector<std::string>& arguments, const QzSetting& setting) {
  return RunChild(qz, root, arguments, setting, qz);
}

QzRun RunShell(const std::string& qz, const std::string& root,
               const std::vector<std::string>& arguments, const QzSetting& setting) {
  // Here qz is not the program run; it reaches the shell only through the variable QZ.
  return RunChild("/bin/sh", root, arguments, setting, qz);
}

namespace {

// `program` is what gets executed, `qz` what the variable QZ names. If a pipe cannot be made, the
// result is a default QzRun with status -1.
QzRun RunChild(const std::string& program, const std::string& root,
               const std::vector<std::string>& arguments, const QzSetting& setting,
               const std::string& qz) {
  int inPipe[2];
  int outPipe[2];
  int errPipe[2];
  if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
  // Lies beside the root, not in it, so Names() does not list it: /tmp/x gives /tmp/x/../x.stderr.
  // `root` must not end in a slash, or the name part would be empty.
  const std::string errorFile = root + "/../" + std::filesystem::path(root).filename().string() +
                                ".stderr";
  const pid_t child = fork();
  if (child == 0) {
    dup2(inPipe[0], 0);
    // A file takes the place of the pipe, so `inputFrom` wins over `input`. Status 125 means a
    // redirection could not be opened.
    if (!setting.inputFrom.empty()) {
      const int fd = open(setting.inputFrom.c_str(), O_RDONLY);
      if (fd < 0) _exit(125);
      dup2(fd, 0);
      close(fd);
    }
    dup2(outPipe[1], 1);
    if (!setting.outputTo.empty()) {
      const int fd = open(setting.outputTo.c_str(),
                          O_WRONLY | O_CREAT | (setting.appendOutput ? O_APPEND : O_TRUNC), 0644);
      if (fd < 0) _exit(125);
      dup2(fd, 1);
      close(fd);
    }
    if (setting.errorToFile) {
      const int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 2);
    } else {
      dup2(errPipe[1], 2);
    }
    // The child must drop its copy of the input pipe's write end, or it would never see the end of
    // its own input.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    PrepareChildIn(root, setting);
    MountSmallTemporaryDirectory(setting);
    setenv("QZ", qz.c_str(), 1);
    // A test that ignores SIGPIPE would hand that on to the child.
    signal(SIGPIPE, SIG_DFL);
    ExecQzAt(program, arguments);
  }
  // While the parent held a write end of an output pipe, reading that pipe would never reach its
  // end.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  // A child that stops reading must not stop the test: its input ends in EPIPE instead.
  signal(SIGPIPE, SIG_IGN);
  QzRun run;
  size_t written = 0;
  int inFd = inPipe[1];
  // With nothing to send, the child sees end of input at once; the -1 makes poll skip the entry.
  if (setting.input.empty()) {
    close(inFd);
    inFd = -1;
  }
  pollfd fds[3] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
  // Counts the output pipes not yet at their end. The loop lasts until both are, so a background
  // process that inherited one from the shell prolongs the run.
  int open = 2;
  while (open > 0) {
    if (poll(fds, 3, -1) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      // A hangup also sets revents; read then gives what is left in the pipe and finally 0.
      const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? run.out : run.err).append(buffer, static_cast<size_t>(n));
      }
    }
    if (fds[2].fd >= 0 && fds[2].revents != 0) {
      // Sends at most 65536 bytes a turn and resumes at `written`: 150000 bytes take at least
      // three turns.
      const ssize_t n = write(fds[2].fd, setting.input.data() + written,
                              std::min<size_t>(setting.input.size() - written, 65536));
      if (n > 0) written += static_cast<size_t>(n);
      // Closing after the last byte gives the child its end of input; a failed write, such as
      // EPIPE, drops the rest.
      if (n <= 0 || written == setting.input.size()) {
        close(fds[2].fd);
        fds[2].fd = -1;
      }
    }
  }
  // Input can be left over when the child closes its outputs early. It is closed before waitpid so
  // that a child still reading reaches the end and can exit.
  if (fds[2].fd >= 0) close(fds[2].fd);
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read only after the child has been reaped, and removed here because TearDown clears only the
  // root.
  if (setting.errorToFile) {
    std::ifstream in(errorFile, std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(errorFile);
  }
  return run;
}

}  // namespace

TerminalRun QzTest::QzOnTerminal(const std::vector<std::string>& arguments,
                                 const std::string& outputTo) const {
  TerminalSetting setting;
  setting.outputTo = outputTo;
  return QzOnTerminal(arguments, setting);
}

TerminalRun QzTest::QzOnTerminal(const std::vector<std::string>& arguments,
                                 const TerminalSetting& setting) const {
  int terminal = -1;
  struct winsize size {};
  size.ws_row = 24;
  size.ws_col = 120;
  // forkpty puts all three standard streams of the child on the new terminal; the child then moves
  // input and output away as asked, and standard error stays.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child < 0) return {};
  if (child == 0) {
    if (!setting.inputFromTerminal) {
      const int input =
          open(setting.inputFrom.empty() ? "/dev/null" : setting.inputFrom.c_str(), O_RDONLY);
      dup2(input, 0);
    }
    if (!setting.outputTo.empty()) {
      const int fd = open(setting.outputTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
    }
    QzSetting childSetting;
    // Only the environment carries over; with no drive table given, C: is the test's directory.
    childSetting.environment = setting.environment;
    PrepareChild(childSetting);
    ExecQz(arguments);
  }
  TerminalRun run;
  // An empty answer counts as already given, so the prompt is not looked for.
  bool answered = setting.answer.empty();
  for (;;) {
    char buffer[4096];
    const ssize_t n = read(terminal, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the child has gone and the terminal is closed
    run.screen.append(buffer, static_cast<size_t>(n));
    // Searches the whole screen so far, so a prompt split over two reads, "(y" and then "/N)", is
    // still found.
    if (!answered && run.screen.find(setting.prompt) != std::string::npos) {
      answered = write(terminal, setting.answer.data(), setting.answer.size()) ==
                 static_cast<ssize_t>(setting.answer.size());
    }
  }
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal has no exit status and gives -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace qz_test
