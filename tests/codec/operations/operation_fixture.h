// A fresh program for each test of the compress and restore operations: a temporary directory
// mapped as drive C:, the program's resources, caption and slot table, a test window that owns
// the boxes, and two work areas that end right before an unreadable page.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "codec/lzss.h"
#include "platform/types.h"
#include "tests/codec/guarded_buffer.h"

namespace tarvolk::operations_test {

// The byte areas the operations work in: each ends right before an unreadable page.
using GuardedArea = tarvolk::testing_support::GuardedBuffer;

// A local date and time to the second.
struct Stamp {
  int year, month, day, hour, minute, second;
  bool operator==(const Stamp&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Stamp& stamp);

// Deterministic contents: prose-like text (compresses to about half) and noise (does not
// compress at all).
std::vector<uint8_t> TextBytes(size_t size, uint32_t seed);
std::vector<uint8_t> NoiseBytes(size_t size, uint32_t seed);

// The UTF-8 form of a CP932 text, for readable comparisons.
std::string Utf8(const std::string& cp932);

// What a test saw the user meet: the operation's result and every beep and box, one line each.
// `window` is the owner the boxes should have.
std::string DescribeOutcome(int32_t result, qorwin::HWND window, int openFilesAtBox,
                            int openFilesAfter);

// The outcome of a failure that showed the one box `textUtf8` (a catalogue text in UTF-8 with
// its %s) filled in with `name`, after the default beep.
std::string FailureOutcome(const char* textUtf8, const std::string& name);

// Its members are public so that tables of cases can prepare files through plain functions.
class OperationTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // The host path of the DOS path `dosPath` on drive C: ("C:\WORK\A.TXT").
  std::string Host(const std::string& dosPath) const;
  void WriteHostFile(const std::string& hostPath, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> ReadHostFile(const std::string& hostPath) const;
  bool HostFileExists(const std::string& hostPath) const;
  void SetStamp(const std::string& hostPath, const Stamp& stamp) const;
  // The host paths of the temporary files ("~TV#####.TMP", regular files) in the host directory `directory`
  // (drive C:'s root when empty), in no particular order.
  std::vector<std::string> TemporaryFiles(const std::string& directory = "") const;
  // The one temporary file in drive C:'s root, or "" when there is none or more than one.
  std::string TemporaryFile() const;
  Stamp GetStamp(const std::string& hostPath) const;

  // The operations with this test's window and work areas: the program's own PackFile and
  // UnpackFile while `threads_` is 1, else qz's, with pieces coded on that many threads (on
  // one, the calling thread, for kQzOneThread).
  int32_t Pack(const std::string& source, const std::string& destination);
  int32_t Unpack(const std::string& container, const std::string& destination);
  int threads_ = 1;
  // The level Pack packs at: at any but the exact one, qz's compress on `threads_` threads.
  LzssLevel level_ = LzssLevel::kExact;

  // Runs `action` the `count`-th time the window is enabled again (1 for the first time):
  // after a piece has been coded, while no file of the operation is open.
  void OnEnable(int count, std::function<void()> action);
  // The outcome of the last operation, as DescribeOutcome writes it, with the files open counted
  // beyond those the test held when it started. A message box disables its owner, so the files
  // open at the last disabling are those still open while the box was up.
  std::string Outcome(int32_t result) const;

  // Answers WM_COMMAND sent or posted to the window (a command handled while another runs).
  std::function<qorwin::LRESULT(qorwin::WPARAM, qorwin::LPARAM)> onCommand_;

  std::string root_;  // the temporary directory that drive C: maps to
  qorwin::HWND window_ = nullptr;
  GuardedArea* input_ = nullptr;
  GuardedArea* output_ = nullptr;
  int openFilesAtLastDisable_ = -1;  // files open when the window was last disabled

 private:
  static qorwin::LRESULT WindowProcedure(qorwin::HWND window, qorwin::UINT message,
                                         qorwin::WPARAM wParam, qorwin::LPARAM lParam);
  int enableCount_ = 0;
  int actionAt_ = 0;
  std::function<void()> action_;
  int openFilesBefore_ = 0;  // files the test itself held open when the operation started
};

// The ways a table of cases runs the operations: the program's own (1 thread), qz's pipelines
// with a single worker, and qz's with pieces coded on three threads; and the name of each way in
// a case's name.
inline constexpr int kQzOneThread = 0;
inline constexpr int kOperationWays[] = {1, kQzOneThread, 3};
std::string WayName(int threads);

// The name of a case of a table run each way: the case's name, then the way's.
template <typename Case>
std::string CaseAndWayName(const ::testing::TestParamInfo<std::tuple<Case, int>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + WayName(std::get<1>(info.param));
}

// Runs `body` in a forked child and gives the text it gave back, or a text that says how the
// child ended when it did not end normally. The child leaves through _exit, so nothing of the
// test framework runs twice.
std::string InChild(const std::function<std::string()>& body);

// In a child: lets files grow to at most `limit` bytes, with SIGXFSZ ignored, so that a write
// past the limit falls short as on a full disk.
void LimitFileSize(size_t limit);

// In a child: continues as the unprivileged user 65534 when running as root (tests run as root
// in CI), so that permissions apply. False when that fails.
bool BecomeUnprivileged();

}  // namespace tarvolk::operations_test
