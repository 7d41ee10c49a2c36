// A source that another program replaces while it is compressed, as an editor saves a file: a
// new file written beside it and renamed over it at a moment of its own. Through the running
// program and through qz on one and on four threads, every compress either fails with the read
// message naming the source, the older destination left as it was, or gives a container of
// exactly one of the two files, never of pieces of both.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/system/program_processes.h"

namespace tarvolk::system_test {
namespace {

namespace fs = std::filesystem;

constexpr size_t kSourceSize = 20 << 20;
constexpr int kRuns = 20;
// Part of message 75 as the headless display writes it, and qz's English line for it.
constexpr char kReadFailed[] = "の読込みに失敗しちゃった";
constexpr char kReadFailedLine[] = ": read error, or it changed while it was read";
const std::string kOlderContainer = "an older container";

enum class Way { kProgram, kQzOneThread, kQzFourThreads };

struct WayCase {
  const char* name;
  Way way;
};
void PrintTo(const WayCase& c, std::ostream* out) { *out << c.name; }

const WayCase kWays[] = {
    {"Program", Way::kProgram},
    {"QzOneThread", Way::kQzOneThread},
    {"QzFourThreads", Way::kQzFourThreads},
};

class SourceReplacedWhileCompressed : public testing::TestWithParam<WayCase> {
 protected:
  void SetUp() override {
    if (GetParam().way == Way::kProgram) {
      program_ = std::make_unique<RunningProgram>(world_);
      ASSERT_TRUE(program_->WaitUntilAnswering()) << program_->ErrorOutput();
    }
  }

  void TearDown() override {
    if (program_ != nullptr) {
      EXPECT_EQ(program_->Send({"close"}).exitStatus, 0);
      EXPECT_EQ(program_->WaitForExit(), 0) << program_->ErrorOutput();
    }
  }

  // An older container in the destination's place, dated long before the source.
  void PutOlderContainer() {
    WriteFile(container_, kOlderContainer);
    fs::last_write_time(container_, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
  }

  // Starts the compress of the source into the container; its process.
  pid_t StartCompress() {
    const std::string tag = "compress";
    if (GetParam().way == Way::kProgram) {
      return program_->SendAsync({"compress", source_.string(), container_.string()}, tag);
    }
    const std::string threads = GetParam().way == Way::kQzOneThread ? "1" : "4";
    return Spawn(BuiltExecutable("tools/qz/qz"),
                 {"pack", "-u", "-j", threads, source_.string(), "-o", container_.string()},
                 world_.Environment(), world_.root() / (tag + ".out"),
                 world_.root() / (tag + ".err"));
  }

  // What the compress said: its exit status and the messages it showed.
  struct Said {
    int exitStatus = -1;
    std::string messages;
  };
  Said FinishCompress(pid_t pid, size_t programLogBefore) {
    Said said;
    said.exitStatus = WaitFor(pid, 120000);
    if (GetParam().way == Way::kProgram) {
      said.messages = program_->ErrorOutput().substr(programLogBefore);
    } else {
      said.messages = ReadFile(world_.root() / "compress.err");
    }
    return said;
  }

  size_t ProgramLogSize() const {
    return program_ != nullptr ? program_->ErrorOutput().size() : 0;
  }

  // The file the container restores to, or nothing when it does not restore.
  std::optional<std::string> Restored() {
    const fs::path restored = world_.root() / "restored.dat";
    const ToolResult unpacked = system_test::Run(BuiltExecutable("tools/qz/qz"),
                                    {"unpack", "-f", "-j", "4", container_.string(), "-o",
                                     restored.string()},
                                    world_.Environment());
    if (unpacked.exitStatus != 0) return std::nullopt;
    return ReadFile(restored);
  }

  World world_;
  std::unique_ptr<RunningProgram> program_;
  const fs::path source_ = world_.driveC() / "source.dat";
  const fs::path replacement_ = world_.driveC() / "source.new";
  const fs::path container_ = world_.driveC() / "source.qz";
};

TEST_P(SourceReplacedWhileCompressed, GivesTheReadMessageOrAContainerOfOneFile) {
  const std::string older = MixedData(kSourceSize, 1);
  const std::string newer = MixedData(kSourceSize, 2);

  // How long a compress of an unchanged source takes, so that the replacements fall inside one.
  WriteFile(source_, older);
  PutOlderContainer();
  const auto started = std::chrono::steady_clock::now();
  const Said unchanged = FinishCompress(StartCompress(), ProgramLogSize());
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(unchanged.exitStatus, 0) << unchanged.messages;
  ASSERT_EQ(Restored(), older);

  std::mt19937 random(22);
  std::uniform_int_distribution<int64_t> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(took).count());
  int failed = 0;
  int ofTheOlder = 0;
  int ofTheNewer = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    WriteFile(source_, older);
    WriteFile(replacement_, newer);
    PutOlderContainer();
    const size_t logBefore = ProgramLogSize();
    const pid_t compress = StartCompress();
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    fs::rename(replacement_, source_);
    const Said said = FinishCompress(compress, logBefore);

    if (said.exitStatus != 0) {
      ++failed;
      EXPECT_EQ(said.exitStatus, 1) << said.messages;
      const char* expected = GetParam().way == Way::kProgram ? kReadFailed : kReadFailedLine;
      EXPECT_NE(said.messages.find(expected), std::string::npos) << said.messages;
      EXPECT_NE(said.messages.find("source.dat"), std::string::npos) << said.messages;
      EXPECT_EQ(ReadFile(container_), kOlderContainer);
    } else {
      const std::optional<std::string> restored = Restored();
      ASSERT_TRUE(restored.has_value()) << "the container does not restore";
      const bool one = *restored == older || *restored == newer;
      EXPECT_TRUE(one) << "the container holds parts of both files";
      if (*restored == older) ++ofTheOlder;
      if (*restored == newer) ++ofTheNewer;
    }
    EXPECT_TRUE(TemporaryFiles(world_.driveC()).empty());
  }
  std::printf("%s: %d failed with the read message, %d gave the older file, %d the newer\n",
              GetParam().name, failed, ofTheOlder, ofTheNewer);
}

INSTANTIATE_TEST_SUITE_P(Ways, SourceReplacedWhileCompressed, testing::ValuesIn(kWays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvolk::system_test
