// qz with pipes: -c writes the container or the restored bytes to standard output, '-' reads a
// container from standard input; both give exactly the bytes of the file forms.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/qz/qz_process.h"

namespace {

using qz_test::Noise;
using qz_test::QzRun;
using qz_test::QzSetting;
using qz_test::QzTest;
using qz_test::Text;

struct Sample {
  const char* name;
  std::string bytes;
};

class QzStreams : public QzTest, public ::testing::WithParamInterface<Sample> {
 protected:
  // The file forms first: the container and the restored file of "sample".
  void SetUp() override {
    QzTest::SetUp();
    Write("sample", GetParam().bytes);
    SetModified("sample", 1000000000);
    ASSERT_EQ(Qz({"pack", "sample", "-o", "sample.qz"}).status, 0);
    container_ = Read("sample.qz");
  }
  std::string container_;
};

TEST_P(QzStreams, PackToStandardOutputGivesTheFileFormsBytes) {
  const QzRun run = Qz({"pack", "-c", "sample"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, container_);
  // Its scratch file is gone, and nothing else was made.
  EXPECT_EQ(Names(), (std::vector<std::string>{"sample", "sample.qz"}));
}

TEST_P(QzStreams, UnpackToStandardOutputGivesTheOriginal) {
  const QzRun run = Qz({"unpack", "--stdout", "sample.qz"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, GetParam().bytes);
  EXPECT_EQ(run.err, "");
}

TEST_P(QzStreams, UnpackFromStandardInputToStandardOutput) {
  QzSetting setting;
  setting.input = container_;
  const QzRun run = Qz({"unpack", "-"}, setting);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, GetParam().bytes);
  const QzRun withC = Qz({"unpack", "-c", "-"}, setting);
  EXPECT_EQ(withC.out, GetParam().bytes);
}

TEST_P(QzStreams, UnpackFromStandardInputIntoAFile) {
  QzSetting setting;
  setting.input = container_;
  const QzRun run = Qz({"unpack", "-", "-o", "restored"}, setting);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("restored restored from stdin"), std::string::npos) << run.err;
  EXPECT_EQ(Read("restored"), GetParam().bytes);
  EXPECT_EQ(Modified("restored"), 1000000000);
  EXPECT_EQ(Names(), (std::vector<std::string>{"restored", "sample", "sample.qz"}));
  // An existing destination is kept; -u is the restore's rule, for standard input too.
  const QzRun again = Qz({"unpack", "-", "-o", "restored"}, setting);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("restored: already exists"), std::string::npos) << again.err;
  const QzRun update = Qz({"unpack", "-u", "-", "-o", "restored"}, setting);
  EXPECT_EQ(update.status, 0);
  EXPECT_NE(update.err.find("up to date"), std::string::npos) << update.err;
}

TEST_P(QzStreams, PackPipedIntoUnpackGivesTheOriginal) {
  const QzRun pack = Qz({"pack", "-c", "sample"});
  QzSetting setting;
  setting.input = pack.out;
  const QzRun unpack = Qz({"unpack", "-c", "-"}, setting);
  EXPECT_EQ(unpack.out, GetParam().bytes);
}

const Sample kSamples[] = {
    {"Empty", ""},
    {"OneByte", "x"},
    {"Text", Text(300000)},
    {"Noise", Noise(140000, 5)},
};

INSTANTIATE_TEST_SUITE_P(Samples, QzStreams, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.name); });

// A damaged container on standard input is refused with the restore's message naming stdin:
// from a pipe at the chunk that runs past its end, as the restore reads it; from a file whose
// size is known, before a chunk is read.
TEST_F(QzTest, DamagedStandardInputIsRefused) {
  Write("a", Text(100000));
  ASSERT_EQ(Qz({"pack", "a"}).status, 0);
  QzSetting cut;
  const std::string whole = Read("a.qz");
  cut.input = whole.substr(0, whole.size() / 2);
  const QzRun toOutput = Qz({"unpack", "-"}, cut);
  EXPECT_EQ(toOutput.status, 1);
  EXPECT_EQ(toOutput.err.rfind("qz: stdin: ", 0), 0u) << toOutput.err;
  const QzRun toFile = Qz({"unpack", "-", "-o", "out"}, cut);
  EXPECT_EQ(toFile.status, 1);
  EXPECT_EQ(toFile.err.rfind("qz: stdin: chunk 0 at byte 64: payload of ", 0), 0u) << toFile.err;
  EXPECT_NE(toFile.err.find("runs past the end"), std::string::npos) << toFile.err;
  EXPECT_FALSE(Exists("out"));
  Write("cut.qz", cut.input);
  QzSetting cutFile;
  cutFile.inputFrom = Path("cut.qz");
  const QzRun fromFile = Qz({"unpack", "-", "-o", "out"}, cutFile);
  EXPECT_EQ(fromFile.status, 1);
  EXPECT_EQ(fromFile.err.rfind("qz: stdin: not a QZ container: ", 0), 0u) << fromFile.err;
  EXPECT_FALSE(Exists("out"));

  QzSetting flipped;
  flipped.input = Read("a.qz");
  flipped.input[flipped.input.size() - 10] ^= 0x01;
  const QzRun flippedRun = Qz({"unpack", "-c", "-"}, flipped);
  EXPECT_EQ(flippedRun.status, 1);
  EXPECT_NE(flippedRun.err.find("stdin"), std::string::npos) << flippedRun.err;
}

// A container is never written to a terminal; restored bytes and lines are another matter.
TEST_F(QzTest, AContainerIsNotWrittenToATerminal) {
  Write("a", Text(1000));
  const qz_test::TerminalRun run = QzOnTerminal({"pack", "-c", "a"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.screen.find("refusing to write a container to a terminal"), std::string::npos)
      << run.screen;
  EXPECT_EQ(run.screen.find("QZ"), std::string::npos) << run.screen;
}

TEST_F(QzTest, AFileThatIsNoContainerIsRefusedBeforeAnythingIsWritten) {
  Write("a.qz", "QZ this is far too short");
  const QzRun run = Qz({"unpack", "-c", "a.qz"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("qz: a.qz: not a QZ container: shorter than the 64-byte header", 0),
            0u)
      << run.err;
  EXPECT_EQ(qz_test::Count(run.err, "\n"), 1u) << run.err;
}

}  // namespace
