// qz with a standard stream that cannot take its bytes: closed by the shell (>&-), or a full
// device. What qz had to write is then lost, so the command fails and says so; no file that qz
// opens takes the closed stream's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/qz/qz_process.h"

namespace {

using qz_test::QzRun;
using qz_test::QzTest;
using qz_test::Text;

struct ClosedStreamCase {
  const char* name;
  const char* command;  // run by /bin/sh in a directory holding "notes" and "notes.qz"
  const char* says;     // on standard error
};

const ClosedStreamCase kClosedStreamCases[] = {
    // The container went into qz's own scratch file, which had taken the closed number.
    {"PackOfStandardInputToAClosedOutput", "\"$QZ\" < notes >&-",
     "qz: stdout: write error: Bad file descriptor"},
    {"PackOfStandardInputAtALevelToAClosedOutput", "\"$QZ\" -9 -j 2 < notes >&-",
     "qz: stdout: write error: Bad file descriptor"},
    {"PackToAClosedOutput", "\"$QZ\" -c notes >&-", "qz: stdout: write error"},
    {"RestoreToAClosedOutput", "\"$QZ\" -dc notes.qz >&-", "qz: stdout: write error"},
    {"TestLinesToAFullDevice", "\"$QZ\" -t notes.qz > /dev/full", "qz: stdout: write error"},
    {"ListingToAFullDevice", "\"$QZ\" -l notes.qz > /dev/full", "qz: stdout: write error"},
    {"JsonListingToAFullDevice", "\"$QZ\" -l --json notes.qz > /dev/full",
     "qz: stdout: write error"},
    {"JsonListingToAClosedOutput", "\"$QZ\" -l --json notes.qz >&-", "qz: stdout: write error"},
    {"UsageToAFullDevice", "\"$QZ\" --help > /dev/full", "qz: stdout: write error"},
    {"VersionToAClosedOutput", "\"$QZ\" --version >&-", "qz: stdout: write error"},
};

class QzClosedStream : public QzTest, public ::testing::WithParamInterface<ClosedStreamCase> {
 protected:
  void SetUp() override {
    QzTest::SetUp();
    Write("notes", Text(200000));
    ASSERT_EQ(Qz({"notes"}).status, 0);
  }
};

TEST_P(QzClosedStream, FailsAndSaysSo) {
  const QzRun run = Shell(GetParam().command);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  // Nothing was made, and the files are as they were.
  EXPECT_EQ(Names(), (std::vector<std::string>{"notes", "notes.qz"}));
  EXPECT_TRUE(Read("notes") == Text(200000));
  EXPECT_EQ(Qz({"-t", "-q", "notes.qz"}).status, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, QzClosedStream, ::testing::ValuesIn(kClosedStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
