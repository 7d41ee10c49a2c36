/*
 * Runs one compress or restore at a time in a throwaway directory and turns what the user would
 * have met into text that tests compare whole. SetUp builds the program's globals, the window and
 * the work areas; Pack and Unpack then clear the recorded events and note the files already open,
 * and Outcome renders what followed in the layout that FailureOutcome spells for an expected
 * failure. The window procedure samples the open files at a disabling and runs a test's action at
 * an enabling. It finds the fixture through `current`, so one fixture can be live at a time.
 */
#include "tests/codec/operations/operation_fixture.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "codec/lzss.h"
#include "codec/pack_file.h"
#include "codec/unpack_file.h"
#include "files/slot_table.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"
#include "platform/user/user.h"
#include "program/program_state.h"
#include "program/string_numbers.h"
#include "resources/program_resources.h"
#include "shell/pump_messages.h"
#include "text/text_buffers.h"
#include "tools/qz/parallel_pack.h"
#include "tools/qz/parallel_unpack.h"

namespace tarvolk::operations_test {

namespace {

constexpr char kWindowClass[] = "OperationTestWindow";

// The fixture whose window is up, for the static WindowProcedure, which has no `this`. It is null
// while SetUp creates the window and while TearDown resets the user layer, so messages sent then
// get default handling.
OperationTest* current = nullptr;

// A 64-bit xorshift generator. It uses fixed-width unsigned arithmetic alone, so a seed gives the
// same bytes on every platform.
class Random {
 public:
  // A xorshift state of zero would stay zero. The product wraps in 32 bits before the 64-bit
  // addition, so the sum lies at most 2^32 - 1 above the constant and cannot be zero, even for
  // seed 0.
  explicit Random(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B97F4A7C15u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<uint32_t>(state_ >> 32);
  }

 private:
  uint64_t state_;
};

// A carriage return becomes a visible backslash and r, which keeps a box's text on one line of the
// outcome.
std::string ShowBreaks(std::string text) {
  std::string shown;
  for (char c : text) {
    if (c == '\r') {
      shown += "\\r";
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Stamp& stamp) {
  char text[40];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", stamp.year, stamp.month,
                stamp.day, stamp.hour, stamp.minute, stamp.second);
  return out << text;
}

// Draws words and separators until exactly `size` bytes are there; the words repeat, which gives
// the packer its matches.
std::vector<uint8_t> TextBytes(size_t size, uint32_t seed) {
  static const char* const kWords[] = {
      "the",    "file",    "is",       "packed", "into",    "a",   "container", "of",
      "pieces", "and",     "restored", "again",  "with",    "its", "date",      "ring",
      "match",  "literal", "window",   "slot",   "message", "box", "beep",      "piece",
      "chunk",  "header",  "code",     "stream", "zero",    "byte"};
  Random random(seed);
  std::vector<uint8_t> bytes;
  bytes.reserve(size);
  while (bytes.size() < size) {
    const char* word = kWords[random.Next() % std::size(kWords)];
    // The size is checked before every letter, so the last word may be cut short.
    for (const char* c = word; *c != '\0' && bytes.size() < size; ++c) bytes.push_back(*c);
    if (bytes.size() >= size) break;
    const uint32_t pick = random.Next() % 16;
    // Of the 16 picks, one gives a line break, one a comma, one a full stop and the other 13 a
    // space.
    bytes.push_back(pick == 0 ? '\n' : pick == 1 ? ',' : pick == 2 ? '.' : ' ');
  }
  return bytes;
}

std::vector<uint8_t> NoiseBytes(size_t size, uint32_t seed) {
  Random random(seed);
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>(random.Next());
  return bytes;
}

std::string Utf8(const std::string& cp932) {
  std::optional<std::string> utf8 = qorwin::Utf8FromCp932(cp932);
  // Text that does not convert is returned marked, so a comparison fails with the text in view
  // instead of stopping the test here.
  return utf8 ? *utf8 : "<not CP932: " + cp932 + ">";
}

// The lines and their order must match FailureOutcome to the byte, since tests compare the two as
// whole strings.
std::string DescribeOutcome(int32_t result, qorwin::HWND window, int openFilesAtBox,
                            int openFilesAfter) {
  std::ostringstream out;
  out << "result " << result << "\n";
  bool anyBox = false;
  for (const auto& event : qorwin::testing::UserEvents()) {
    if (event.kind == qorwin::testing::UserEventKind::Beep) {
      out << "beep " << event.style << "\n";
    } else {
      anyBox = true;
      char style[8];
      std::snprintf(style, sizeof(style), "0x%02X", event.style);
      out << "box " << style << " caption=" << Utf8(event.caption)
          << (event.owner == window ? " owner=window" : " owner=other")
          << " text=" << ShowBreaks(Utf8(event.text)) << "\n";
    }
  }
  // Without a box the count is left out: it would come from some other disabling, perhaps one of
  // an earlier operation.
  if (anyBox) out << "open files at the box " << openFilesAtBox << "\n";
  out << "open files after " << openFilesAfter << "\n";
  return out.str();
}

// The name goes in before the breaks are made visible, as in a real box. Style 0x30 is the
// exclamation icon with a lone OK button. Both file counts are 0 because Outcome has already
// subtracted the files the test itself holds.
std::string FailureOutcome(const char* textUtf8, const std::string& name) {
  std::string text = textUtf8;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, Utf8(name));
  return "result -1\nbeep 0\nbox 0x30 caption=Tarvolk owner=window text=" + ShowBreaks(text) +
         "\nopen files at the box 0\nopen files after 0\n";
}

void OperationTest::SetUp() {
  setenv("TZ", "JST-9", 1);
  // localtime_r need not read TZ by itself, so the zone is loaded here; SetStamp and GetStamp then
  // agree on any machine.
  tzset();
  // Boxes are answered by the headless display's policy and recorded, not shown or logged.
  setenv("QORWIN_DISPLAY", "headless", 1);
  setenv("QORWIN_BOX_LOG", "0", 1);
  char pattern[] = "/tmp/tarvolk-operations-XXXXXX";
  // mkdtemp writes the final name into `pattern` and creates the directory with mode 0700, which
  // would shut out another user.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = pattern;
  // Reachable by the unprivileged user that some tests become.
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  setenv("QORWIN_DRIVES", ("c=" + root_).c_str(), 1);
  qorwin::testing::ResetDosNamespace();
  qorwin::testing::ResetUser();
  // Static, so the instance is created once and shared by all tests of the process.
  static qorwin::HINSTANCE instance = qorwin::CreateProgramInstance(ProgramResources());
  ProgramInstance = instance;
  qorwin::LoadString(ProgramInstance, kStringShortName, CaptionText, kCaptionTextSize);
  qorwin::LoadString(ProgramInstance, kStringMemoryPrompt, MemoryPromptText, kTextBufferSize);
  InitSlotTable();

  qorwin::WNDCLASS windowClass{};
  windowClass.lpfnWndProc = &OperationTest::WindowProcedure;
  windowClass.hInstance = ProgramInstance;
  windowClass.lpszClassName = kWindowClass;
  ASSERT_NE(qorwin::RegisterClass(&windowClass), 0);
  window_ = qorwin::CreateWindow(kWindowClass, "Tarvolk", qorwin::WS_OVERLAPPED, 0, 0, 100, 100,
                                 nullptr, nullptr, ProgramInstance, nullptr);
  ASSERT_NE(window_, nullptr);
  // Set after the window exists, so messages sent during its creation are not taken for those of
  // an operation.
  current = this;
  // Held by pointer because a test may delete an area and put another in its place; TearDown frees
  // whichever is there.
  input_ = new GuardedArea(kLzssAreaSize);
  output_ = new GuardedArea(kLzssAreaSize);
  qorwin::testing::ClearUserEvents();
}

void OperationTest::TearDown() {
  // Closes the slots a test filled, so that neither their files nor their slots outlive it.
  CloseAllSlots();
  current = nullptr;
  qorwin::testing::ResetUser();
  delete input_;
  delete output_;
  input_ = nullptr;
  output_ = nullptr;
  std::error_code error;
  // The error code form does not throw, so a leftover that cannot be removed does not fail the
  // test.
  std::filesystem::remove_all(root_, error);
}

std::string OperationTest::Host(const std::string& dosPath) const {
  std::string path = dosPath;
  // The drive is dropped, not checked: "C:\WORK\A.TXT" becomes "/WORK/A.TXT" under the root.
  if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  return root_ + path;
}

void OperationTest::WriteHostFile(const std::string& hostPath,
                                  const std::vector<uint8_t>& bytes) const {
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << hostPath;
}

// A file that is missing or cannot be opened reads as empty.
std::vector<uint8_t> OperationTest::ReadHostFile(const std::string& hostPath) const {
  std::ifstream in(hostPath, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

bool OperationTest::HostFileExists(const std::string& hostPath) const {
  struct stat status {};
  // lstat does not follow links, so a dangling link counts as existing, as do directories and
  // FIFOs.
  return lstat(hostPath.c_str(), &status) == 0;
}

void OperationTest::SetStamp(const std::string& hostPath, const Stamp& stamp) const {
  struct tm local {};
  local.tm_year = stamp.year - 1900;
  local.tm_mon = stamp.month - 1;
  local.tm_mday = stamp.day;
  local.tm_hour = stamp.hour;
  local.tm_min = stamp.minute;
  local.tm_sec = stamp.second;
  // Lets mktime work out daylight saving itself.
  local.tm_isdst = -1;
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = mktime(&local);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  // Sets access and modification time by path, without opening the file, so it works on a FIFO
  // too.
  ASSERT_EQ(utimensat(AT_FDCWD, hostPath.c_str(), times, 0), 0) << hostPath;
}

std::vector<std::string> OperationTest::TemporaryFiles(const std::string& directory) const {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(directory.empty() ? root_ : directory, error)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(error)) continue;
    // 3 characters of "~TV", 5 in between and 4 of ".TMP" make 12. The length test comes first
    // because substr(8) throws on a shorter name. The 5 in the middle are not checked.
    if (name.size() == 12 && name.rfind("~TV", 0) == 0 && name.substr(8) == ".TMP") {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

std::string OperationTest::TemporaryFile() const {
  const std::vector<std::string> found = TemporaryFiles();
  return found.size() == 1 ? found[0] : std::string();
}

Stamp OperationTest::GetStamp(const std::string& hostPath) const {
  struct stat status {};
  if (stat(hostPath.c_str(), &status) != 0) return Stamp{};
  struct tm local {};
  localtime_r(&status.st_mtim.tv_sec, &local);
  return Stamp{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
               local.tm_hour,        local.tm_min,     local.tm_sec};
}

int32_t OperationTest::Pack(const std::string& source, const std::string& destination) {
  qorwin::testing::ClearUserEvents();
  openFilesBefore_ = qorwin::testing::OpenFileHandles();
  // PackFile serves the exact level on one thread; any other choice goes to qz, which is not given
  // the fixture's work areas. kQzOneThread is 0 and is passed on as 1.
  if (threads_ != 1 || level_ != LzssLevel::kExact) {
    return qz::PackOnThreads(window_, source.c_str(), destination.c_str(),
                             threads_ == kQzOneThread ? 1 : threads_, level_);
  }
  return PackFile(window_, source.c_str(), destination.c_str(), input_->data(), output_->data());
}

int32_t OperationTest::Unpack(const std::string& container, const std::string& destination) {
  qorwin::testing::ClearUserEvents();
  openFilesBefore_ = qorwin::testing::OpenFileHandles();
  // The level plays no part here: restoring chooses its way by `threads_` alone.
  if (threads_ != 1) {
    return qz::UnpackOnThreads(window_, container.c_str(), destination.c_str(),
                               threads_ == kQzOneThread ? 1 : threads_);
  }
  return UnpackFile(window_, container.c_str(), destination.c_str(), input_->data(),
                    output_->data(), PumpMessages);
}

std::string WayName(int threads) {
  if (threads == kQzOneThread) return "QzOneThread";
  return threads == 1 ? "Program" : "Threads" + std::to_string(threads);
}

void OperationTest::OnEnable(int count, std::function<void()> action) {
  // Counting starts afresh, so `count` is relative to this call and not to the start of the test.
  enableCount_ = 0;
  actionAt_ = count;
  action_ = std::move(action);
}

std::string OperationTest::Outcome(int32_t result) const {
  return DescribeOutcome(result, window_, openFilesAtLastDisable_ - openFilesBefore_,
                         qorwin::testing::OpenFileHandles() - openFilesBefore_);
}

qorwin::LRESULT OperationTest::WindowProcedure(qorwin::HWND window, qorwin::UINT message,
                                               qorwin::WPARAM wParam, qorwin::LPARAM lParam) {
  if (message == qorwin::WM_ENABLE && current != nullptr && window == current->window_) {
    if (wParam == 0) {
      current->openFilesAtLastDisable_ = qorwin::testing::OpenFileHandles();
    } else if (current->action_ && ++current->enableCount_ == current->actionAt_) {
      // Moved out and cleared before the call, so it runs once and may itself register another
      // action through OnEnable.
      auto action = std::move(current->action_);
      current->action_ = nullptr;
      action();
    }
    return 0;
  }
  if (message == qorwin::WM_COMMAND && current != nullptr && current->onCommand_) {
    return current->onCommand_(wParam, lParam);
  }
  return qorwin::DefWindowProc(window, message, wParam, lParam);
}

// The child works on a copy of the test's memory: changes on disk remain, but recorded events and
// failed expectations are lost with it. Whatever matters has to be in the returned text.
std::string InChild(const std::function<std::string()>& body) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "pipe failed";
  // Empties the stdio buffers first, so the child holds no copy of pending output that it could
  // write a second time.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    close(pipeEnds[0]);
    const std::string report = body();
    size_t written = 0;
    while (written < report.size()) {
      const ssize_t n = write(pipeEnds[1], report.data() + written, report.size() - written);
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    close(pipeEnds[1]);
    _exit(0);
  }
  // As long as the parent holds a write end, read would never report the end of the pipe.
  close(pipeEnds[1]);
  std::string report;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeEnds[0], buffer, sizeof(buffer));
    if (n <= 0) break;
    report.append(buffer, static_cast<size_t>(n));
  }
  close(pipeEnds[0]);
  int status = 0;
  // Waits after the pipe is drained; the other way round, a report larger than the pipe's buffer
  // would block both processes.
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    report += "\nchild ended abnormally, status " + std::to_string(status);
  }
  return report;
}

void LimitFileSize(size_t limit) {
  // The signal's default action ends the process; ignored, it leaves write to return a short count
  // or an error. The limit does not touch pipes, so the child can still report.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit bound {};
  bound.rlim_cur = bound.rlim_max = limit;
  setrlimit(RLIMIT_FSIZE, &bound);
}

bool BecomeUnprivileged() {
  if (geteuid() != 0) return true;
  constexpr uid_t kNobody = 65534;
  // Groups and gid go first, because after setuid the process no longer has the right to change
  // them.
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

}  // namespace tarvolk::operations_test
