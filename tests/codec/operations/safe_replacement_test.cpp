// Nothing lost: a compress or restore that fails part way, for whatever reason, leaves an older
// destination exactly as it was and no temporary file behind, and the same command succeeds
// once the fault is gone; the same failure is reported the same way whether the pieces are
// coded one at a time by the program or on several threads by qz (each table runs both ways).
// Faults are real where the system can make them (a file size limit, a full tmpfs, FIFOs and
// devices, another user); read errors and the one write no limit can reach (the header
// rewrite, in place) are injected at the kernel layer's file calls.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "codec/container_format.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "shell/command.h"
#include "tests/codec/operations/container_bytes.h"
#include "tests/codec/operations/message_texts.h"
#include "tests/codec/operations/operation_fixture.h"

namespace tarvolk::operations_test {
namespace {

namespace fs = std::filesystem;

constexpr char kSource[] = "C:\\SRC.DAT";
constexpr char kContainer[] = "C:\\SRC.QZ";
constexpr char kRestored[] = "C:\\OUT.DAT";
constexpr Stamp kSourceStamp{1994, 3, 15, 13, 45, 30};
constexpr Stamp kOldStamp{1980, 1, 1, 0, 0, 0};

enum class Operation { kPack, kUnpack };
enum class Data { kText, kNoise, kNoiseThenText };
enum class Fault { kFileSizeLimit, kHeaderRewriteFails };

const char* OperationName(Operation operation) {
  return operation == Operation::kPack ? "Pack" : "Unpack";
}

class SafeReplacement : public OperationTest {
 public:
  // The source (three pieces of text or noise) and, for a restore, its container; then an
  // older file under the operation's destination name.
  void Prepare(Operation operation, Data data) {
    switch (data) {
      case Data::kText:
        source_ = TextBytes(150000, 91);
        break;
      case Data::kNoise:
        source_ = NoiseBytes(150000, 92);
        break;
      case Data::kNoiseThenText: {
        // A stored piece, then packed ones.
        source_ = NoiseBytes(65520, 93);
        const std::vector<uint8_t> text = TextBytes(150000 - 65520, 94);
        source_.insert(source_.end(), text.begin(), text.end());
        break;
      }
    }
    WriteHostFile(Host(kSource), source_);
    SetStamp(Host(kSource), kSourceStamp);
    if (operation == Operation::kUnpack) {
      ASSERT_GT(Pack(kSource, kContainer), 0);
      container_ = ReadHostFile(Host(kContainer));
    }
    WriteHostFile(Host(Destination(operation)), old_);
    SetStamp(Host(Destination(operation)), kOldStamp);
  }
  static const char* Destination(Operation operation) {
    return operation == Operation::kPack ? kContainer : kRestored;
  }
  int32_t Run(Operation operation) {
    return operation == Operation::kPack ? Pack(kSource, kContainer)
                                         : Unpack(kContainer, kRestored);
  }
  // The older destination is as it was, and nothing else was left.
  void ExpectUntouched(Operation operation) {
    EXPECT_EQ(ReadHostFile(Host(Destination(operation))), old_);
    EXPECT_EQ(GetStamp(Host(Destination(operation))), kOldStamp);
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_EQ(qorwin::testing::OpenFileHandles(), 0);
  }
  // With the fault gone, the same command replaces the destination with a whole file.
  void ExpectRetrySucceeds(Operation operation) {
    const int32_t result = Run(operation);
    EXPECT_TRUE(qorwin::testing::UserEvents().empty()) << Outcome(result);
    const std::vector<uint8_t> written = ReadHostFile(Host(Destination(operation)));
    EXPECT_EQ(static_cast<size_t>(result), operation == Operation::kPack ? written.size()
                                                                         : source_.size());
    if (operation == Operation::kUnpack) {
      EXPECT_TRUE(written == source_);
    } else {
      EXPECT_EQ(Unpack(kContainer, kRestored), static_cast<int32_t>(source_.size()));
      EXPECT_TRUE(ReadHostFile(Host(kRestored)) == source_);
    }
    EXPECT_EQ(GetStamp(Host(Destination(operation))), kSourceStamp);
    EXPECT_TRUE(TemporaryFiles().empty());
  }

  const std::vector<uint8_t> old_ = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};
  std::vector<uint8_t> source_;
  std::vector<uint8_t> container_;
};

// A write that fails at each place an operation writes.
struct WriteFaultCase {
  const char* name;
  Operation operation;
  Data data;
  Fault fault;
  size_t fileSizeLimit;  // for kFileSizeLimit: the largest file the system lets grow
  const char* text;
  const char* shownName;
};

const WriteFaultCase kWriteFaultCases[] = {
    {"PackFirstHeader", Operation::kPack, Data::kText, Fault::kFileSizeLimit, 30,
     kWriteFailedText, kContainer},
    {"PackStoredChunkHeader", Operation::kPack, Data::kNoise, Fault::kFileSizeLimit, 70,
     kWriteFailedText, kContainer},
    {"PackStoredPayload", Operation::kPack, Data::kNoise, Fault::kFileSizeLimit, 80,
     kWriteFailedText, kContainer},
    {"PackPackedChunkHeader", Operation::kPack, Data::kText, Fault::kFileSizeLimit, 70,
     kWriteFailedText, "cmphead fnm2"},
    {"PackPackedPayload", Operation::kPack, Data::kText, Fault::kFileSizeLimit, 80,
     kWriteFailedText, "cnd fnm2"},
    {"PackThirdPiece", Operation::kPack, Data::kNoise, Fault::kFileSizeLimit, 140000,
     kWriteFailedText, kContainer},
    {"PackHeaderRewrite", Operation::kPack, Data::kText, Fault::kHeaderRewriteFails, 0,
     kCannotWriteText, kContainer},
    {"UnpackStoredFirstPiece", Operation::kUnpack, Data::kNoise, Fault::kFileSizeLimit, 1000,
     kWriteFailedText, kRestored},
    {"UnpackPackedFirstPiece", Operation::kUnpack, Data::kText, Fault::kFileSizeLimit, 1000,
     kWriteFailedText, "cnd fnm2"},
    {"UnpackThirdPiece", Operation::kUnpack, Data::kNoise, Fault::kFileSizeLimit, 140000,
     kWriteFailedText, kRestored},
    {"UnpackPackedThirdPiece", Operation::kUnpack, Data::kText, Fault::kFileSizeLimit, 140000,
     kWriteFailedText, "cnd fnm2"},
    {"UnpackPackedAfterStored", Operation::kUnpack, Data::kNoiseThenText,
     Fault::kFileSizeLimit, 100000, kWriteFailedText, "cnd fnm2"},
    {"UnpackStoredBeforePacked", Operation::kUnpack, Data::kNoiseThenText,
     Fault::kFileSizeLimit, 30000, kWriteFailedText, kRestored},
};

class WriteFaults : public SafeReplacement,
                    public ::testing::WithParamInterface<std::tuple<WriteFaultCase, int>> {
 protected:
  void RunCase();
};

TEST_P(WriteFaults, LeaveTheOlderDestinationAsItWas) { RunCase(); }

void WriteFaults::RunCase() {
  const WriteFaultCase& c = std::get<0>(GetParam());
  threads_ = std::get<1>(GetParam());
  Prepare(c.operation, c.data);
  if (HasFatalFailure()) return;
  std::string outcome;
  if (c.fault == Fault::kFileSizeLimit) {
    outcome = InChild([&] {
      LimitFileSize(c.fileSizeLimit);
      return Outcome(Run(c.operation));
    });
  } else {
    // The second write at offset 0 of a file that already holds its header.
    qorwin::testing::FailTransfersWhere([](const qorwin::testing::Transfer& transfer) {
      return transfer.write && transfer.position == 0 && transfer.fileSize >= 64;
    });
    outcome = Outcome(Run(c.operation));
    qorwin::testing::FailTransfersWhere(nullptr);
  }
  EXPECT_EQ(outcome, FailureOutcome(c.text, c.shownName));
  ExpectUntouched(c.operation);
  ExpectRetrySucceeds(c.operation);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFaults,
                         ::testing::Combine(::testing::ValuesIn(kWriteFaultCases),
                                            ::testing::ValuesIn(kOperationWays)),
                         CaseAndWayName<WriteFaultCase>);

// The compress at the fastest level, whose container qz writes however many threads pack it:
// each write fault of a compress fails it as the program's compress fails at its level.
class LevelWriteFaults : public WriteFaults {};

TEST_P(LevelWriteFaults, LeaveTheOlderDestinationAsItWas) {
  level_ = kFastestLevel;
  RunCase();
}

std::vector<WriteFaultCase> PackWriteFaultCases() {
  std::vector<WriteFaultCase> cases;
  for (const WriteFaultCase& c : kWriteFaultCases) {
    if (c.operation == Operation::kPack) cases.push_back(c);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelWriteFaults,
                         ::testing::Combine(::testing::ValuesIn(PackWriteFaultCases()),
                                            ::testing::ValuesIn(kOperationWays)),
                         CaseAndWayName<WriteFaultCase>);

// A container's chunks are written a megabyte at a time: a write that falls short in the last
// chunk's payload, after the chunks before it were gathered with it, names the packed piece as
// the program's compress does, at the exact level and the fastest, however many threads pack.
class LastPayloadFault : public SafeReplacement,
                         public ::testing::WithParamInterface<std::tuple<LzssLevel, int>> {};

TEST_P(LastPayloadFault, NamesThePackedPiece) {
  level_ = std::get<0>(GetParam());
  threads_ = std::get<1>(GetParam());
  Prepare(Operation::kPack, Data::kText);
  if (HasFatalFailure()) return;
  const char kMeasured[] = "C:\\MEASURED.QZ";
  const int32_t size = Pack(kSource, kMeasured);
  ASSERT_GT(size, 100);
  const std::string outcome = InChild([&] {
    LimitFileSize(static_cast<size_t>(size) - 100);
    return Outcome(Run(Operation::kPack));
  });
  EXPECT_EQ(outcome, FailureOutcome(kWriteFailedText, "cnd fnm2"));
  ExpectUntouched(Operation::kPack);
}

INSTANTIATE_TEST_SUITE_P(Levels, LastPayloadFault,
                         ::testing::Combine(::testing::Values(LzssLevel::kExact,
                                                              kFastestLevel),
                                            ::testing::ValuesIn(kOperationWays)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == LzssLevel::kExact
                                                  ? "Exact"
                                                  : "Fastest") +
                                  "_" + WayName(std::get<1>(info.param));
                         });

// A file system that is really full: a small tmpfs, mounted in a mount namespace of a child's
// own, holds the older destination; the retry runs once the tmpfs has grown.
class FullDisk : public SafeReplacement,
                 public ::testing::WithParamInterface<std::tuple<Operation, int>> {};

TEST_P(FullDisk, LeavesTheOlderDestinationAsItWas) {
  const Operation operation = std::get<0>(GetParam());
  threads_ = std::get<1>(GetParam());
  Prepare(operation, Data::kNoise);
  if (HasFatalFailure()) return;
  const std::string small = Host("C:\\SMALL");
  fs::create_directory(small);
  const char* destination = operation == Operation::kPack ? "C:\\SMALL\\SRC.QZ"
                                                          : "C:\\SMALL\\OUT.DAT";
  const std::string report = InChild([&]() -> std::string {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
      return "skip: no tmpfs can be mounted here";
    }
    WriteHostFile(Host(destination), old_);
    SetStamp(Host(destination), kOldStamp);
    const int32_t result = operation == Operation::kPack ? Pack(kSource, destination)
                                                         : Unpack(kContainer, destination);
    std::string seen = Outcome(result);
    seen += ReadHostFile(Host(destination)) == old_ ? "old destination whole\n"
                                                    : "old destination changed\n";
    seen += "temporary files " + std::to_string(TemporaryFiles(small).size()) + "\n";
    if (mount(nullptr, small.c_str(), nullptr, MS_REMOUNT, "size=4m") != 0) return "no remount";
    const int32_t retried = operation == Operation::kPack ? Pack(kSource, destination)
                                                          : Unpack(kContainer, destination);
    const std::vector<uint8_t> written = ReadHostFile(Host(destination));
    seen += "retry " + std::string(retried > 0 && static_cast<size_t>(retried) ==
                                                      (operation == Operation::kPack
                                                           ? written.size()
                                                           : source_.size())
                                       ? "succeeded"
                                       : "failed") +
            "\n";
    return seen;
  });
  if (report.rfind("skip", 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report, FailureOutcome(kWriteFailedText, destination) +
                        "old destination whole\ntemporary files 0\nretry succeeded\n");
}

INSTANTIATE_TEST_SUITE_P(Operations, FullDisk,
                         ::testing::Combine(::testing::Values(Operation::kPack, Operation::kUnpack),
                                            ::testing::ValuesIn(kOperationWays)),
                         [](const auto& info) {
                           return std::string(OperationName(std::get<0>(info.param))) + "_" +
                                  WayName(std::get<1>(info.param));
                         });

// A container that cannot be read at a chunk header or inside a payload: a failure, never the
// end of the chunks.
struct ReadFaultCase {
  const char* name;
  size_t (*offset)(const std::vector<uint8_t>& container);  // a byte whose read fails
};

// Where chunk `index` of `container` begins.
size_t ChunkStart(const std::vector<uint8_t>& container, int index) {
  size_t at = kContainerHeaderSize;
  for (int i = 0; i < index; ++i) at += kChunkHeaderSize + Get32(container, at + 2);
  return at;
}

const ReadFaultCase kReadFaultCases[] = {
    {"FirstChunkHeader", [](const auto& c) { return ChunkStart(c, 0); }},
    {"SecondChunkHeader", [](const auto& c) { return ChunkStart(c, 1) + 4; }},
    {"LastChunkHeader", [](const auto& c) { return ChunkStart(c, 2); }},
    {"FirstPayload", [](const auto& c) { return ChunkStart(c, 0) + kChunkHeaderSize + 100; }},
    {"LastPayload", [](const auto& c) { return ChunkStart(c, 2) + kChunkHeaderSize; }},
};

class ReadFaults : public SafeReplacement,
                   public ::testing::WithParamInterface<std::tuple<ReadFaultCase, int>> {};

TEST_P(ReadFaults, FailTheRestoreAndLeaveTheDestinationAsItWas) {
  Prepare(Operation::kUnpack, Data::kText);
  if (HasFatalFailure()) return;
  threads_ = std::get<1>(GetParam());
  const size_t offset = std::get<0>(GetParam()).offset(container_);
  const std::string containerHost = fs::canonical(Host(kContainer)).string();
  qorwin::testing::FailTransfersWhere([&](const qorwin::testing::Transfer& transfer) {
    return !transfer.write && transfer.hostPath == containerHost &&
           static_cast<size_t>(transfer.position) <= offset &&
           offset < static_cast<size_t>(transfer.position) + transfer.count;
  });
  const std::string outcome = Outcome(Run(Operation::kUnpack));
  qorwin::testing::FailTransfersWhere(nullptr);
  EXPECT_EQ(outcome, FailureOutcome(kReadFailedText, kContainer));
  ExpectUntouched(Operation::kUnpack);
  ExpectRetrySucceeds(Operation::kUnpack);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFaults,
                         ::testing::Combine(::testing::ValuesIn(kReadFaultCases),
                                            ::testing::ValuesIn(kOperationWays)),
                         CaseAndWayName<ReadFaultCase>);

// A source that cannot be read at some piece: message 75 naming the source, after the pieces
// before it, however many are read ahead.
struct SourceReadFaultCase {
  const char* name;
  size_t offset;  // a byte of the source whose read fails
};

const SourceReadFaultCase kSourceReadFaultCases[] = {
    {"FirstPiece", 100},
    {"SecondPiece", 65520 + 5},
    {"LastPiece", 2 * 65520},
};

class SourceReadFaults
    : public SafeReplacement,
      public ::testing::WithParamInterface<std::tuple<SourceReadFaultCase, int>> {};

TEST_P(SourceReadFaults, FailTheCompressAndLeaveTheDestinationAsItWas) {
  Prepare(Operation::kPack, Data::kText);
  if (HasFatalFailure()) return;
  threads_ = std::get<1>(GetParam());
  const size_t offset = std::get<0>(GetParam()).offset;
  const std::string sourceHost = fs::canonical(Host(kSource)).string();
  qorwin::testing::FailTransfersWhere([&](const qorwin::testing::Transfer& transfer) {
    return !transfer.write && transfer.hostPath == sourceHost &&
           static_cast<size_t>(transfer.position) <= offset &&
           offset < static_cast<size_t>(transfer.position) + transfer.count;
  });
  const std::string outcome = Outcome(Run(Operation::kPack));
  qorwin::testing::FailTransfersWhere(nullptr);
  EXPECT_EQ(outcome, FailureOutcome(kReadFailedText, kSource));
  ExpectUntouched(Operation::kPack);
  ExpectRetrySucceeds(Operation::kPack);
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceReadFaults,
                         ::testing::Combine(::testing::ValuesIn(kSourceReadFaultCases),
                                            ::testing::ValuesIn(kOperationWays)),
                         CaseAndWayName<SourceReadFaultCase>);

// A container cut short at every chunk boundary and inside every chunk: with its header as it
// was it is no container; with the header's size made to match, the chunks give too little.
enum class Cut { kAtBoundary, kInsideHeader, kInsidePayload };

struct CutCase {
  int chunk;
  Cut cut;
  bool sizeFixed;
  int threads;
};

std::string CutName(const ::testing::TestParamInfo<CutCase>& info) {
  static const char* const kCuts[] = {"AtStartOf", "InsideTheHeaderOf", "InsideThePayloadOf"};
  return std::string(kCuts[static_cast<int>(info.param.cut)]) + "Chunk" +
         std::to_string(info.param.chunk) + (info.param.sizeFixed ? "SizeFixed" : "SizeAsWas") +
         "_" + WayName(info.param.threads);
}

std::vector<CutCase> AllCuts() {
  std::vector<CutCase> cases;
  for (int chunk = 0; chunk < 3; ++chunk) {
    for (Cut cut : {Cut::kAtBoundary, Cut::kInsideHeader, Cut::kInsidePayload}) {
      for (bool fixed : {false, true}) {
        for (int threads : kOperationWays) cases.push_back({chunk, cut, fixed, threads});
      }
    }
  }
  return cases;
}

class CutContainers : public SafeReplacement, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutContainers, AreRefusedAndLeaveTheDestinationAsItWas) {
  const CutCase& c = GetParam();
  Prepare(Operation::kUnpack, Data::kText);
  if (HasFatalFailure()) return;
  threads_ = c.threads;
  std::vector<uint8_t> cut = container_;
  const size_t start = ChunkStart(cut, c.chunk);
  const size_t at = c.cut == Cut::kAtBoundary     ? start
                    : c.cut == Cut::kInsideHeader ? start + 5
                                                  : start + kChunkHeaderSize + 7;
  cut.resize(at);
  if (c.sizeFixed) {
    const auto size = static_cast<uint32_t>(cut.size());
    for (int i = 0; i < 4; ++i) cut[12 + i] = static_cast<uint8_t>(size >> (8 * i));
  }
  WriteHostFile(Host(kContainer), cut);

  const char* text = !c.sizeFixed                     ? kNotContainerUtf8
                     : c.cut == Cut::kInsidePayload   ? kReadFailedText
                                                      : kReadCompletelyText;
  EXPECT_EQ(Outcome(Run(Operation::kUnpack)), FailureOutcome(text, kContainer));
  ExpectUntouched(Operation::kUnpack);
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutContainers, ::testing::ValuesIn(AllCuts()), CutName);

// A compress that arrives while a long restore lets messages through, naming the restore's own
// destination: both write files of their own, both results are true, and the restore, which
// finishes last, leaves its whole file.
TEST_F(SafeReplacement, NestedCommandsNamingOneDestinationNeverMix) {
  Prepare(Operation::kUnpack, Data::kText);
  if (HasFatalFailure()) return;
  const std::vector<uint8_t> other = NoiseBytes(100000, 93);
  WriteHostFile(Host("C:\\OTHER.DAT"), other);
  int32_t nestedResult = 0;
  std::vector<uint8_t> afterNested;
  onCommand_ = [&](qorwin::WPARAM command, qorwin::LPARAM text) -> qorwin::LRESULT {
    const int32_t result = RunCommand(window_, command, reinterpret_cast<const char*>(text));
    if (command == 2001) {
      nestedResult = result;
      afterNested = ReadHostFile(Host(kRestored));
    }
    return result;
  };
  static const char kNested[] = "C:\\OTHER.DAT C:\\OUT.DAT";
  ASSERT_TRUE(qorwin::PostMessage(window_, qorwin::WM_COMMAND, 2001,
                                  reinterpret_cast<qorwin::LPARAM>(kNested)));
  static const char kOuter[] = "C:\\SRC.QZ C:\\OUT.DAT";
  qorwin::testing::ClearUserEvents();
  const qorwin::LRESULT outer = qorwin::SendMessage(window_, qorwin::WM_COMMAND, 2002,
                                                    reinterpret_cast<qorwin::LPARAM>(kOuter));

  EXPECT_TRUE(qorwin::testing::UserEvents().empty());
  // The nested compress made a whole container, which stood at the destination until the
  // restore replaced it.
  ASSERT_GT(nestedResult, 0);
  EXPECT_EQ(afterNested.size(), static_cast<size_t>(nestedResult));
  EXPECT_EQ(std::string(afterNested.begin(), afterNested.begin() + 2), "QZ");
  EXPECT_EQ(outer, static_cast<qorwin::LRESULT>(source_.size()));
  EXPECT_TRUE(ReadHostFile(Host(kRestored)) == source_);
  EXPECT_TRUE(TemporaryFiles().empty());
}

// A destination that is a symbolic link is replaced at the link's target, which takes the
// permission bits of the file it is made from (not those it had); the link stays a link.
class LinkedDestination : public SafeReplacement,
                          public ::testing::WithParamInterface<std::tuple<Operation, int>> {};

TEST_P(LinkedDestination, IsReplacedAtTheLinksTarget) {
  const Operation operation = std::get<0>(GetParam());
  threads_ = std::get<1>(GetParam());
  Prepare(operation, Data::kText);
  if (HasFatalFailure()) return;
  const std::string link = Host(Destination(operation));
  const std::string target = Host("C:\\REAL\\TARGET");
  WriteHostFile(target, old_);
  SetStamp(target, kOldStamp);
  ASSERT_EQ(chmod(target.c_str(), 0604), 0);
  const std::string origin = Host(operation == Operation::kPack ? kSource : kContainer);
  ASSERT_EQ(chmod(origin.c_str(), 0640), 0);
  fs::remove(link);
  fs::create_symlink("REAL/TARGET", link);

  const int32_t result = Run(operation);
  EXPECT_GT(result, 0) << Outcome(result);
  EXPECT_TRUE(fs::is_symlink(link));
  const std::vector<uint8_t> written = ReadHostFile(target);
  if (operation == Operation::kUnpack) {
    EXPECT_TRUE(written == source_);
  } else {
    EXPECT_EQ(written.size(), static_cast<size_t>(result));
  }
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
  EXPECT_TRUE(TemporaryFiles().empty());
  EXPECT_TRUE(TemporaryFiles(Host("C:\\REAL")).empty());
}

INSTANTIATE_TEST_SUITE_P(Operations, LinkedDestination,
                         ::testing::Combine(::testing::Values(Operation::kPack, Operation::kUnpack),
                                            ::testing::ValuesIn(kOperationWays)),
                         [](const auto& info) {
                           return std::string(OperationName(std::get<0>(info.param))) + "_" +
                                  WayName(std::get<1>(info.param));
                         });

// Devices on drive D: (the host's /dev): no source or container of that kind is read, and none
// is ever replaced, even by root.
struct DeviceCase {
  const char* name;
  Operation operation;
  const char* source;       // the compress's source or the restore's container
  const char* destination;
  const char* text;
  const char* shownName;
};

const DeviceCase kDeviceCases[] = {
    {"PackFromZero", Operation::kPack, "D:\\ZERO", "C:\\ZERO.QZ", kCannotReadText, "D:\\ZERO"},
    {"PackFromNull", Operation::kPack, "D:\\NULL", "C:\\NULL.QZ", kCannotReadText, "D:\\NULL"},
    {"PackIntoNull", Operation::kPack, kSource, "D:\\NULL", kCreateFailedText, "D:\\NULL"},
    {"PackIntoFull", Operation::kPack, kSource, "D:\\FULL", kCreateFailedText, "D:\\FULL"},
    {"UnpackFromZero", Operation::kUnpack, "D:\\ZERO", "C:\\OUT.DAT", kCannotReadText,
     "D:\\ZERO"},
    {"UnpackIntoNull", Operation::kUnpack, kContainer, "D:\\NULL", kCreateFailedText,
     "D:\\NULL"},
};

class Devices : public SafeReplacement,
                public ::testing::WithParamInterface<std::tuple<DeviceCase, int>> {};

TEST_P(Devices, AreRefused) {
  const DeviceCase& c = std::get<0>(GetParam());
  // A device's date is whatever the system says: the source is dated later than any device,
  // so that the newer-destination rule does not end the command before the refusal.
  Prepare(Operation::kUnpack, Data::kText);
  if (HasFatalFailure()) return;
  SetStamp(Host(kSource), Stamp{2100, 1, 1, 0, 0, 0});
  fs::remove(Host(kContainer));
  ASSERT_GT(Pack(kSource, kContainer), 0);
  setenv("QORWIN_DRIVES", ("c=" + root_ + ";d=/dev").c_str(), 1);
  qorwin::testing::ResetDosNamespace();
  threads_ = std::get<1>(GetParam());
  const int32_t result = c.operation == Operation::kPack ? Pack(c.source, c.destination)
                                                         : Unpack(c.source, c.destination);
  EXPECT_EQ(Outcome(result), FailureOutcome(c.text, c.shownName));
  for (const char* device : {"/dev/null", "/dev/zero", "/dev/full"}) {
    struct stat status {};
    ASSERT_EQ(stat(device, &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << device;
  }
  EXPECT_TRUE(TemporaryFiles("/dev").empty());
  EXPECT_TRUE(TemporaryFiles().empty());
  EXPECT_EQ(ReadHostFile(Host(kRestored)), old_);
  EXPECT_FALSE(HostFileExists(Host("C:\\ZERO.QZ")));
  EXPECT_FALSE(HostFileExists(Host("C:\\NULL.QZ")));
}

INSTANTIATE_TEST_SUITE_P(Cases, Devices,
                         ::testing::Combine(::testing::ValuesIn(kDeviceCases),
                                            ::testing::ValuesIn(kOperationWays)),
                         CaseAndWayName<DeviceCase>);

}  // namespace
}  // namespace tarvolk::operations_test
