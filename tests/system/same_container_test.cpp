// One source, one container: qz on one thread, qz on four and the program itself (commanded
// through qorsend) write the same bytes for the same source, name and date, also where qz
// reaches a path that the program cannot take and records the name the program would.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/system/program_processes.h"

namespace tarvolk::system_test {
namespace {

namespace fs = std::filesystem;

// 3 February 2001, 04:05:06 UTC: even seconds, as DOS dates keep them.
constexpr time_t kSourceTime = 981173106;

void WriteDated(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  WriteFile(path, bytes);
  struct timespec times[2] = {{kSourceTime, 0}, {kSourceTime, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string DeepDirectory() {
  std::string path;
  for (int i = 1; i <= 16; ++i) {
    path += "directory" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "/";
  }
  return path;
}

struct SameCase {
  const char* name;
  std::string qzPath;       // below drive C:, the source qz packs
  std::string programPath;  // below drive C:, the same bytes under the name qz records
  bool programTakesQzPath;  // whether qorsend can name qz's source to the program
};

const SameCase kSameCases[] = {
    {"PlainName", "note.txt", "program/note.txt", true},
    {"JapaneseName", "日本語.txt", "program/日本語.txt", true},
    {"AccentedLetter", "café.txt", "program/caf_.txt", false},
    {"ByteThatIsNoUtf8", "h\xffn.txt", "program/h_n.txt", false},
    {"PathOf200Bytes", DeepDirectory() + "note.txt", "program/note.txt", false},
};

class SameContainer : public testing::TestWithParam<SameCase> {
 protected:
  ToolResult Qz(const std::vector<std::string>& arguments) {
    return system_test::Run(BuiltExecutable("tools/qz/qz"), arguments, world_.Environment());
  }

  World world_;
};

TEST_P(SameContainer, FromQzOnOneThreadOnFourAndFromTheProgram) {
  const std::string data = MixedData(200000, 21);
  const fs::path qzSource = world_.driveC() / GetParam().qzPath;
  const fs::path programSource = world_.driveC() / GetParam().programPath;
  WriteDated(qzSource, data);
  WriteDated(programSource, data);
  const fs::path qzContainer = qzSource.string() + ".qz";

  ToolResult packed = Qz({"pack", "-j", "1", qzSource.string()});
  ASSERT_EQ(packed.exitStatus, 0) << packed.err;
  const std::string onOneThread = ReadFile(qzContainer);
  fs::remove(qzContainer);
  packed = Qz({"pack", "-j", "4", qzSource.string()});
  ASSERT_EQ(packed.exitStatus, 0) << packed.err;
  const std::string onFour = ReadFile(qzContainer);

  RunningProgram program(world_);
  ASSERT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
  const fs::path programContainer = world_.driveC() / "program.qz";
  const ToolResult sent =
      program.Send({"compress", programSource.string(), programContainer.string()});
  ASSERT_EQ(sent.exitStatus, 0) << sent.err << program.ErrorOutput();
  const std::string fromTheProgram = ReadFile(programContainer);

  ASSERT_GT(onOneThread.size(), 64u);
  EXPECT_TRUE(onOneThread == fromTheProgram) << "qz -j 1 and the program differ";
  EXPECT_TRUE(onFour == fromTheProgram) << "qz -j 4 and the program differ";

  // The program keeps its own rules: a path it cannot take is refused before it is sent.
  const ToolResult direct =
      program.Send({"compress", qzSource.string(), (world_.driveC() / "direct.qz").string()});
  EXPECT_EQ(direct.exitStatus == 0, GetParam().programTakesQzPath) << direct.err;
  EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
  EXPECT_EQ(program.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SameContainer, testing::ValuesIn(kSameCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvolk::system_test
