// The progress line, seen through a real terminal (a pseudo-terminal): percentage, speed and
// time left, redrawn in place and cleared at the end; nothing of it when standard error is a
// file, for small files, or with -q.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/qz/qz_process.h"

namespace {

using qz_test::QzRun;
using qz_test::QzSetting;
using qz_test::QzTest;
using qz_test::TerminalRun;
using qz_test::Text;

// Above the few megabytes from which a progress line is worth drawing.
constexpr size_t kLargeFile = (4u << 20) + (1u << 19);

// The line is drawn from the start of the terminal's line, and erased there again.
constexpr char kClearLine[] = "\r\x1b[K";

struct ProgressCase {
  const char* name;
  std::vector<std::string> arguments;  // on a large file "big" and its container "big.qz"
  const char* named;                   // the file the line names
};

class QzProgress : public QzTest, public ::testing::WithParamInterface<ProgressCase> {
 protected:
  void SetUp() override {
    QzTest::SetUp();
    Write("big", Text(kLargeFile));
    ASSERT_EQ(Qz({"pack", "big"}).status, 0);
  }
};

TEST_P(QzProgress, IsDrawnOnATerminalAndCleared) {
  const TerminalRun run = QzOnTerminal(GetParam().arguments, Path("output"));
  EXPECT_EQ(run.status, 0) << run.screen;
  const std::string line = std::string(kClearLine) + "qz: " + GetParam().named + "  ";
  const size_t first = run.screen.find(line);
  ASSERT_NE(first, std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("%", first), std::string::npos) << run.screen;
  // The line ends cleared, before qz's closing line (if any).
  const size_t last = run.screen.rfind(kClearLine);
  ASSERT_NE(last, std::string::npos);
  const std::string after = run.screen.substr(last + sizeof(kClearLine) - 1);
  EXPECT_EQ(after.find('%'), std::string::npos) << run.screen;
  EXPECT_EQ(after.find("MB/s"), std::string::npos) << run.screen;
}

TEST_P(QzProgress, IsAbsentWhenStandardErrorIsAFile) {
  QzSetting setting;
  setting.errorToFile = true;
  const QzRun run = Qz(GetParam().arguments, setting);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('%'), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("\x1b["), std::string::npos) << run.err;
}

const ProgressCase kProgressCases[] = {
    {"Pack", {"pack", "big", "-o", "again.qz"}, "big"},
    {"PackToStandardOutput", {"pack", "-c", "big"}, "big"},
    {"Unpack", {"unpack", "big.qz", "-o", "restored"}, "restored"},
    {"UnpackToStandardOutput", {"unpack", "-c", "big.qz"}, "big.qz"},
    {"Test", {"test", "big.qz"}, "big.qz"},
};

INSTANTIATE_TEST_SUITE_P(Cases, QzProgress, ::testing::ValuesIn(kProgressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QzTest, NoProgressForSmallFilesOrWhenQuiet) {
  Write("small", Text(100000));
  const TerminalRun small = QzOnTerminal({"pack", "small"});
  EXPECT_EQ(small.status, 0);
  EXPECT_EQ(small.screen.find('%'), std::string::npos) << small.screen;
  EXPECT_NE(small.screen.find("qz: packed small into small.qz"), std::string::npos)
      << small.screen;

  Write("big", Text(kLargeFile));
  const TerminalRun quiet = QzOnTerminal({"pack", "-q", "big"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.screen, "");
}

}  // namespace
