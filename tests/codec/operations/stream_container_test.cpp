// Containers that qz packs from standard input, restored by the program's own restore
// (UnpackFile) like any other: to the bytes of the stream, with the date they record, whichever
// way qz wrote them (into a file named by -o, in place on standard output redirected to a
// file, or through its scratch file to a pipe), at the exact coder and at a level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/container_format.h"
#include "tests/codec/operations/operation_fixture.h"
#include "tests/tools/qz/qz_process.h"

namespace tarvolk::operations_test {
namespace {

enum class Output { kNamedFile, kRedirectedFile, kPipe };

struct StreamWay {
  const char* name;
  std::vector<std::string> options;
  Output output;
};

const StreamWay kStreamWays[] = {
    {"IntoANamedFile", {}, Output::kNamedFile},
    {"InPlaceOnStandardOutput", {}, Output::kRedirectedFile},
    {"ThroughAPipe", {}, Output::kPipe},
    {"AtALevelThroughAPipe", {"-6"}, Output::kPipe},
    {"AtALevelOnOneThreadIntoANamedFile", {"-1", "-j", "1"}, Output::kNamedFile},
};

class StreamContainer : public OperationTest, public ::testing::WithParamInterface<StreamWay> {};

TEST_P(StreamContainer, IsRestoredByTheProgramsRestore) {
  std::vector<uint8_t> source = TextBytes(3 * 65520 + 5, 11);
  const std::vector<uint8_t> noise = NoiseBytes(70000, 12);
  source.insert(source.end(), noise.begin(), noise.end());
  qz_test::QzSetting setting;
  setting.input.assign(source.begin(), source.end());
  std::vector<std::string> arguments = GetParam().options;
  if (GetParam().output == Output::kNamedFile) arguments.insert(arguments.end(), {"-o", "STREAM.QZ"});
  if (GetParam().output == Output::kRedirectedFile) setting.outputTo = Host("C:\\STREAM.QZ");
  const qz_test::QzRun run = qz_test::RunQz(qz_test::QzExecutable(), root_, arguments, setting);
  ASSERT_EQ(run.status, 0) << run.err;
  if (GetParam().output == Output::kPipe) {
    WriteHostFile(Host("C:\\STREAM.QZ"), std::vector<uint8_t>(run.out.begin(), run.out.end()));
  }
  const std::vector<uint8_t> container = ReadHostFile(Host("C:\\STREAM.QZ"));
  ASSERT_GE(container.size(), static_cast<size_t>(kContainerHeaderSize));
  const ContainerHeader header = ReadContainerHeader(container.data());
  uint32_t checkValue = 0;
  EXPECT_TRUE(ReadCheckMark(header, &checkValue));

  threads_ = 1;
  const int32_t restored = Unpack("C:\\STREAM.QZ", "C:\\OUT.DAT");
  EXPECT_EQ(restored, static_cast<int32_t>(source.size())) << Outcome(restored);
  EXPECT_TRUE(ReadHostFile(Host("C:\\OUT.DAT")) == source);
  const Stamp recorded{header.sourceDate / 10000,     header.sourceDate / 100 % 100,
                       header.sourceDate % 100,       header.sourceTime / 10000,
                       header.sourceTime / 100 % 100, header.sourceTime % 100};
  EXPECT_EQ(GetStamp(Host("C:\\OUT.DAT")), recorded);
  EXPECT_TRUE(TemporaryFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, StreamContainer, ::testing::ValuesIn(kStreamWays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvolk::operations_test
