// qz's -j as a person runs it: the same container, the same restored bytes and the same lines
// for every number of threads, through files, standard output, standard input and -m; and a
// compress on several threads killed part way leaves the older destination whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/qz/qz_process.h"

namespace {

using qz_test::Noise;
using qz_test::QzRun;
using qz_test::QzSetting;
using qz_test::QzTest;
using qz_test::Text;

// Text, stored noise and a short last piece: five chunks of every kind.
std::string MixedSource() { return Text(150000) + Noise(100000, 31) + Text(7); }

class QzThreads : public QzTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    QzTest::SetUp();
    Write("a.dat", MixedSource());
    SetModified("a.dat", 1000000000);
    const QzRun pack = Qz({"pack", "-j", "1", "a.dat", "-o", "one.qz"});
    ASSERT_EQ(pack.status, 0) << pack.err;
    programs_ = Read("one.qz");
  }
  std::string programs_;  // the container of the program's own compress
};

TEST_P(QzThreads, GiveTheSameBytesAndLinesEveryWay) {
  const std::string threads = GetParam();
  const QzRun pack = Qz({"pack", "-j", threads, "a.dat", "-o", "many.qz"});
  EXPECT_EQ(pack.status, 0) << pack.err;
  EXPECT_EQ(pack.err, "qz: packed a.dat into many.qz (" + std::to_string(programs_.size()) +
                          " bytes)\n");
  EXPECT_TRUE(Read("many.qz") == programs_);
  EXPECT_EQ(Modified("many.qz"), Modified("a.dat"));

  const QzRun toOutput = Qz({"pack", "-c", "-j", threads, "a.dat"});
  EXPECT_EQ(toOutput.status, 0) << toOutput.err;
  EXPECT_TRUE(toOutput.out == programs_);

  const QzRun unpack = Qz({"unpack", "-j", threads, "many.qz", "-o", "back.dat"});
  EXPECT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_TRUE(Read("back.dat") == MixedSource());
  EXPECT_EQ(Modified("back.dat"), Modified("a.dat"));
  const QzRun upToDate = Qz({"unpack", "-u", "-j", threads, "many.qz", "-o", "back.dat"});
  EXPECT_EQ(upToDate.err, Qz({"unpack", "-u", "-j", "1", "many.qz", "-o", "back.dat"}).err);

  const QzRun restoredToOutput = Qz({"unpack", "-c", "-j", threads, "many.qz"});
  EXPECT_EQ(restoredToOutput.status, 0) << restoredToOutput.err;
  EXPECT_TRUE(restoredToOutput.out == MixedSource());

  QzSetting piped;
  piped.input = programs_;
  const QzRun fromInput = Qz({"unpack", "-j", threads, "-", "-o", "piped.dat"}, piped);
  EXPECT_EQ(fromInput.status, 0) << fromInput.err;
  EXPECT_TRUE(Read("piped.dat") == MixedSource());

  EXPECT_EQ(Qz({"test", "-j", threads, "many.qz"}).out,
            Qz({"test", "-j", "1", "many.qz"}).out);

  Write("b.dat", Noise(70000, 32));
  const QzRun several = Qz({"pack", "-j", threads, "a.dat", "b.dat"});
  EXPECT_EQ(several.status, 0) << several.err;
  EXPECT_TRUE(Read("a.dat.qz") == programs_);
  ASSERT_EQ(Qz({"pack", "-j", "1", "b.dat", "-o", "b1.qz"}).status, 0);
  EXPECT_TRUE(Read("b.dat.qz") == Read("b1.qz"));
}

// Two threads, three, one for every processor (the default, and -j 0), and more threads than
// the source has pieces.
INSTANTIATE_TEST_SUITE_P(Counts, QzThreads, ::testing::Values("2", "3", "0", "64"),
                         [](const auto& info) { return std::string("J") + info.param; });

// A damaged container gives the same lines whatever the number of threads, also where reading
// ahead meets a second fault after the first.
TEST_F(QzTest, DamageIsReportedAlikeOnEveryNumberOfThreads) {
  Write("a.dat", MixedSource());
  ASSERT_EQ(Qz({"pack", "a.dat", "-o", "a.qz"}).status, 0);
  std::string damaged = Read("a.qz");
  damaged[64 + 10 + 100] ^= 0x10;          // the first chunk's stream
  damaged[damaged.size() - 2] ^= 0x01;     // and the last chunk's
  Write("bad.qz", damaged);
  const QzRun one = Qz({"unpack", "-j", "1", "bad.qz", "-o", "out.dat"});
  const QzRun many = Qz({"unpack", "-j", "4", "bad.qz", "-o", "out.dat"});
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(many.status, 1);
  EXPECT_EQ(many.err, one.err);
  EXPECT_FALSE(Exists("out.dat"));
  EXPECT_EQ(Qz({"test", "-j", "4", "bad.qz"}).out, Qz({"test", "-j", "1", "bad.qz"}).out);
}

// SIGKILL while the pieces are packed on three threads: the older destination is whole, and at
// most the temporary file is left beside it.
TEST_F(QzTest, KilledWhilePackingOnThreadsLeavesTheOlderDestinationWhole) {
  std::string big;
  for (int i = 0; i < 12; ++i) big += Text(500000) + Noise(200000, 40 + i);
  Write("big.dat", big);
  Write("big.qz", "older container");
  SetModified("big.qz", 100000000);
  const pid_t child = StartQz({"pack", "-f", "-j", "3", "big.dat", "-o", "big.qz"});
  ASSERT_GT(child, 0);
  // Kill once the temporary file has taken a few pieces.
  bool started = false;
  for (int wait = 0; wait < 3000 && !started; ++wait) {
    for (const std::string& name : Names()) {
      if (name.rfind("~TV", 0) == 0 &&
          std::filesystem::file_size(Path(name)) > 3 * 65520) {
        started = true;
      }
    }
    if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(started) << "the compress made no temporary file";
  ASSERT_TRUE(WIFSIGNALED(status)) << "the compress ended before it was killed";
  EXPECT_EQ(Read("big.qz"), "older container");
  int temporary = 0;
  for (const std::string& name : Names()) {
    if (name.rfind("~TV", 0) == 0) ++temporary;
  }
  EXPECT_LE(temporary, 1);
  // The next compress replaces the destination whole.
  const QzRun again = Qz({"pack", "-f", "-q", "-j", "3", "big.dat", "-o", "big.qz"});
  EXPECT_EQ(again.status, 0) << again.err;
  const QzRun restored = Qz({"unpack", "-c", "big.qz"});
  EXPECT_TRUE(restored.out == big);
}

// A level as a person gives it: the same container on one thread and on several, through a
// file and standard output, restored by unpack and test with or without the level given again;
// the default and --exact stay the program's own container.
class QzLevels : public QzTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(QzLevels, GiveOneContainerForEveryThreadCountThatRestores) {
  const std::string level = GetParam();
  Write("a.dat", MixedSource());
  SetModified("a.dat", 1000000000);
  ASSERT_EQ(Qz({"pack", "-q", "-j", "1", "a.dat", "-o", "exact.qz"}).status, 0);
  ASSERT_EQ(Qz({"pack", "-q", "--exact", "-j", "3", "a.dat", "-o", "exact3.qz"}).status, 0);
  EXPECT_TRUE(Read("exact3.qz") == Read("exact.qz"));

  const QzRun one = Qz({"pack", level, "-j", "1", "a.dat", "-o", "one.qz"});
  ASSERT_EQ(one.status, 0) << one.err;
  const std::string container = Read("one.qz");
  EXPECT_EQ(one.err, "qz: packed a.dat into one.qz (" + std::to_string(container.size()) +
                         " bytes)\n");
  for (const char* threads : {"2", "0"}) {
    const std::string name = std::string("t") + threads + ".qz";
    EXPECT_EQ(Qz({"pack", "-q", level, "-j", threads, "a.dat", "-o", name}).status, 0);
    EXPECT_TRUE(Read(name) == container) << threads << " threads";
  }
  const QzRun toOutput = Qz({"pack", "-c", level, "a.dat"});
  EXPECT_TRUE(toOutput.out == container);

  const QzRun unpack = Qz({"unpack", "-j", "1", level, "one.qz", "-o", "back.dat"});
  EXPECT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_TRUE(Read("back.dat") == MixedSource());
  EXPECT_EQ(Qz({"unpack", "-c", "t0.qz"}).out, MixedSource());
  EXPECT_EQ(Qz({"test", level, "t2.qz"}).status, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, QzLevels,
                         ::testing::Values("-1", "-2", "-5", "-8", "-9", "--fast", "--best"),
                         [](const auto& info) {
                           std::string name = info.param;
                           return name == "--fast" ? std::string("Fast")
                                  : name == "--best" ? std::string("Best")
                                                     : "Level" + name.substr(1);
                         });

TEST_F(QzTest, LevelsDifferFromTheExactCoder) {
  Write("a.dat", MixedSource());
  ASSERT_EQ(Qz({"pack", "-q", "a.dat", "-o", "exact.qz"}).status, 0);
  ASSERT_EQ(Qz({"pack", "-q", "-9", "a.dat", "-o", "best.qz"}).status, 0);
  ASSERT_EQ(Qz({"pack", "-q", "-1", "a.dat", "-o", "fast.qz"}).status, 0);
  EXPECT_LT(Read("best.qz").size(), Read("exact.qz").size());
  EXPECT_GT(Read("fast.qz").size(), Read("best.qz").size());
}

}  // namespace
