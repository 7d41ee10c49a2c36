// qz's compress and restore on several threads against the program's own: the same container,
// byte for byte, and the same restored file, for every number of threads (more threads than
// pieces too), over text, noise (stored pieces), zeros, real files of the machine, a file of
// exactly four whole pieces, an empty file and a single byte.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/user/user.h"
#include "tests/codec/operations/operation_fixture.h"
#include "tools/qz/worker_pool.h"

namespace tarvolk::operations_test {
namespace {

constexpr size_t kPiece = 65520;

std::vector<uint8_t> FileStart(const char* path, size_t size) {
  // Only the first `size` bytes are read: the test's own executable is tens of megabytes.
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(size);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> bytes;
  for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

struct SourceCase {
  const char* name;
  std::vector<uint8_t> (*bytes)();
};

const SourceCase kSourceCases[] = {
    {"Empty", [] { return std::vector<uint8_t>(); }},
    {"OneByte", [] { return std::vector<uint8_t>{'Q'}; }},
    {"Text", [] { return TextBytes(150000, 201); }},
    {"NoiseStoredPieces", [] { return NoiseBytes(150000, 202); }},
    {"ExactlyFourWholePieces",
     [] {
       return Joined({TextBytes(kPiece, 203), NoiseBytes(kPiece, 204),
                      std::vector<uint8_t>(kPiece, 0), TextBytes(kPiece, 205)});
     }},
    {"PiecesOfEveryKindAndAShortLast",
     [] {
       return Joined({NoiseBytes(kPiece, 206), TextBytes(kPiece, 207),
                      std::vector<uint8_t>(kPiece + 17, 0), NoiseBytes(3, 208)});
     }},
    // The test's own executable, and the system's licence texts where there are any.
    {"RealFiles",
     [] {
       return Joined({FileStart("/proc/self/exe", 3 * kPiece + 999),
                      FileStart("/usr/share/common-licenses/GPL-3", 40000)});
     }},
};

class ThreadsIdentity
    : public OperationTest,
      public ::testing::WithParamInterface<std::tuple<SourceCase, int>> {};

TEST_P(ThreadsIdentity, GiveTheProgramsContainerAndRestoreTheSource) {
  const std::vector<uint8_t> source = std::get<0>(GetParam()).bytes();
  WriteHostFile(Host("C:\\SRC.DAT"), source);
  SetStamp(Host("C:\\SRC.DAT"), Stamp{2001, 2, 3, 4, 5, 6});
  threads_ = 1;
  const int32_t programs = Pack("C:\\SRC.DAT", "C:\\PROGRAM.QZ");
  ASSERT_GE(programs, 64) << Outcome(programs);
  const std::vector<uint8_t> expected = ReadHostFile(Host("C:\\PROGRAM.QZ"));

  threads_ = std::get<1>(GetParam());
  const int32_t result = Pack("C:\\SRC.DAT", "C:\\THREADS.QZ");
  EXPECT_EQ(result, programs) << Outcome(result);
  EXPECT_TRUE(ReadHostFile(Host("C:\\THREADS.QZ")) == expected);
  EXPECT_EQ(GetStamp(Host("C:\\THREADS.QZ")), (Stamp{2001, 2, 3, 4, 5, 6}));

  // Restored on as many threads, and by the program, from the container made on threads.
  const int32_t restored = Unpack("C:\\THREADS.QZ", "C:\\OUT.DAT");
  EXPECT_EQ(restored, static_cast<int32_t>(source.size())) << Outcome(restored);
  EXPECT_TRUE(ReadHostFile(Host("C:\\OUT.DAT")) == source);
  EXPECT_EQ(GetStamp(Host("C:\\OUT.DAT")), (Stamp{2001, 2, 3, 4, 5, 6}));
  threads_ = 1;
  EXPECT_EQ(Unpack("C:\\THREADS.QZ", "C:\\AGAIN.DAT"), static_cast<int32_t>(source.size()));
  EXPECT_TRUE(ReadHostFile(Host("C:\\AGAIN.DAT")) == source);
  EXPECT_TRUE(TemporaryFiles().empty());
}

// Two, three, one for every processor, and more threads than any source has pieces.
const int kThreadCounts[] = {2, 3, qz::AvailableProcessors(), 64};
const char* const kThreadCountNames[] = {"Threads2", "Threads3", "EveryProcessor", "Threads64"};

INSTANTIATE_TEST_SUITE_P(Sources, ThreadsIdentity,
                         ::testing::Combine(::testing::ValuesIn(kSourceCases),
                                            ::testing::ValuesIn(kThreadCounts)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  kThreadCountNames[info.index % std::size(kThreadCounts)];
                         });

// A process that may start no more threads (RLIMIT_NPROC, as another user than root, whom the
// limit does not bind) still packs and restores, every piece on the calling thread.
TEST_F(OperationTest, ThreadsThatCannotBeStartedLeaveTheWorkToTheCallingThread) {
  const std::vector<uint8_t> source = Joined({TextBytes(kPiece, 210), NoiseBytes(kPiece, 211)});
  WriteHostFile(Host("C:\\SRC.DAT"), source);
  ASSERT_GT(Pack("C:\\SRC.DAT", "C:\\PROGRAM.QZ"), 0);
  const std::vector<uint8_t> expected = ReadHostFile(Host("C:\\PROGRAM.QZ"));
  ASSERT_EQ(chmod(root_.c_str(), 0777), 0);
  const std::string report = InChild([&]() -> std::string {
    if (!BecomeUnprivileged()) return "no setuid";
    const struct rlimit one = {1, 1};
    if (setrlimit(RLIMIT_NPROC, &one) != 0) return "no limit";
    threads_ = 4;
    const int32_t packed = Pack("C:\\SRC.DAT", "C:\\THREADS.QZ");
    const int32_t restored = Unpack("C:\\THREADS.QZ", "C:\\OUT.DAT");
    return std::string(packed == static_cast<int32_t>(expected.size()) ? "packed" : "not packed") +
           (ReadHostFile(Host("C:\\THREADS.QZ")) == expected ? ", same container" : ", other") +
           (restored == static_cast<int32_t>(source.size()) &&
                    ReadHostFile(Host("C:\\OUT.DAT")) == source
                ? ", restored"
                : ", not restored");
  });
  EXPECT_EQ(report, "packed, same container, restored");
}

// The up-to-date rule and a missing source are the program's: nothing done, nothing said.
TEST_F(OperationTest, ThreadsLeaveNothingToDoWhereTheProgramDoes) {
  threads_ = 3;
  EXPECT_EQ(Pack("C:\\MISSING.DAT", "C:\\MISSING.QZ"), 0);
  EXPECT_TRUE(qorwin::testing::UserEvents().empty());
  EXPECT_FALSE(HostFileExists(Host("C:\\MISSING.QZ")));
  WriteHostFile(Host("C:\\SRC.DAT"), TextBytes(100000, 209));
  const int32_t size = Pack("C:\\SRC.DAT", "C:\\SRC.QZ");
  ASSERT_GT(size, 0) << Outcome(size);
  EXPECT_EQ(Pack("C:\\SRC.DAT", "C:\\SRC.QZ"), 0);
  EXPECT_EQ(Unpack("C:\\SRC.QZ", "C:\\OUT.DAT"), 100000);
  EXPECT_EQ(Unpack("C:\\SRC.QZ", "C:\\OUT.DAT"), 100000);
  EXPECT_TRUE(qorwin::testing::UserEvents().empty());
}

}  // namespace
}  // namespace tarvolk::operations_test
