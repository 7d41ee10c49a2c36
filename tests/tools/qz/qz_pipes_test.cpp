// qz between pipes, as tar and shell pipelines use a compressor: standard input packed to
// standard output or to a file (its container the one a file of that name and date gives, on
// every number of threads and at every level), restored from standard input as it comes, tar's
// -I qz, chains of qz, and the failures a stream meets: damage found only at its end, a
// scratch directory with no room, a stream past the format's limit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "codec/container_format.h"
#include "codec/container_writing.h"
#include "platform/kernel/kernel.h"
#include "tests/tools/qz/qz_process.h"

namespace {

using qz_test::Noise;
using qz_test::QzRun;
using qz_test::QzSetting;
using qz_test::QzTest;
using qz_test::Text;

constexpr size_t kPiece = 65520;

tarvolk::ContainerHeader HeaderOf(const std::string& container) {
  uint8_t bytes[tarvolk::kContainerHeaderSize] = {};
  container.copy(reinterpret_cast<char*>(bytes), sizeof(bytes));
  return tarvolk::ReadContainerHeader(bytes);
}

// The name the header records, in UTF-8.
std::string RecordedName(const tarvolk::ContainerHeader& header) {
  std::string recorded;
  for (char c : header.sourceName) {
    if (c == '\0') break;
    recorded.push_back(c);
  }
  return qorwin::Utf8FromCp932(recorded).value_or("(no Shift-JIS reading)");
}

// The chunk headers of a container.
std::vector<tarvolk::ChunkHeader> ChunksOf(const std::string& container) {
  std::vector<tarvolk::ChunkHeader> chunks;
  for (size_t at = tarvolk::kContainerHeaderSize; at + tarvolk::kChunkHeaderSize <= container.size();) {
    chunks.push_back(
        tarvolk::ReadChunkHeader(reinterpret_cast<const uint8_t*>(container.data()) + at));
    at += tarvolk::kChunkHeaderSize + static_cast<size_t>(chunks.back().payloadLength);
  }
  return chunks;
}

// The moment the header records, in local time as qz reads it.
time_t RecordedMoment(const tarvolk::ContainerHeader& header) {
  struct tm local {};
  local.tm_year = header.sourceDate / 10000 - 1900;
  local.tm_mon = header.sourceDate / 100 % 100 - 1;
  local.tm_mday = header.sourceDate % 100;
  local.tm_hour = header.sourceTime / 10000;
  local.tm_min = header.sourceTime / 100 % 100;
  local.tm_sec = header.sourceTime % 100;
  local.tm_isdst = -1;
  return mktime(&local);
}

// The container with its date and time (bytes 32 to 39) blanked: two packs of one stream a
// second apart differ only there.
std::string WithoutDate(std::string container) {
  if (container.size() >= 40) container.replace(32, 8, 8, '\0');
  return container;
}

// Text, noise and zeros, so that a container holds packed and stored chunks.
std::string MixedBytes() {
  std::string bytes = Text(2 * kPiece + 77);
  bytes += Noise(kPiece, 9);
  bytes += std::string(70000, '\0');
  return bytes;
}

QzSetting Input(const std::string& bytes) {
  QzSetting setting;
  setting.input = bytes;
  return setting;
}

struct Sample {
  const char* name;
  std::string bytes;
};

class QzStreamRoundTrip : public QzTest, public ::testing::WithParamInterface<Sample> {};

// `qz | qz -d`: the bytes come back, each way of asking for it gives one container, and
// nothing is said on standard error, as gzip says nothing between pipes.
TEST_P(QzStreamRoundTrip, GivesBackTheBytesAndSaysNothing) {
  const std::string& bytes = GetParam().bytes;
  const QzRun pack = Qz({}, Input(bytes));
  ASSERT_EQ(pack.status, 0) << pack.err;
  EXPECT_EQ(pack.err, "");
  const tarvolk::ContainerHeader header = HeaderOf(pack.out);
  EXPECT_EQ(std::string(header.magic, 2), "QZ");
  EXPECT_EQ(header.sourceSize, static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(header.containerSize, static_cast<int32_t>(pack.out.size()));
  EXPECT_EQ(RecordedName(header), "stdin");
  uint32_t checkValue = 0;
  EXPECT_TRUE(tarvolk::ReadCheckMark(header, &checkValue));
  EXPECT_EQ(ChunksOf(pack.out).size(), (bytes.size() + kPiece - 1) / kPiece);

  const QzRun unpack = Qz({"-d"}, Input(pack.out));
  EXPECT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_EQ(unpack.err, "");
  EXPECT_TRUE(unpack.out == bytes);

  for (const std::vector<std::string>& spelling :
       std::vector<std::vector<std::string>>{{"-c", "-"}, {"-z", "-"}, {"pack", "-"}, {"-"}}) {
    const QzRun again = Qz(spelling, Input(bytes));
    EXPECT_EQ(again.status, 0) << spelling[0] << ": " << again.err;
    EXPECT_TRUE(WithoutDate(again.out) == WithoutDate(pack.out)) << spelling[0];
  }
  // Nothing of the pack is left in the scratch directory ($TMPDIR is the test's directory).
  EXPECT_EQ(Names(), std::vector<std::string>{});
}

const Sample kRoundTrips[] = {
    {"Empty", ""},
    {"OneByte", "x"},
    {"OnePiece", Text(kPiece)},
    {"OnePieceAndAByte", Text(kPiece + 1)},
    {"Text", Text(300000)},
    {"Noise", Noise(200000, 3)},
};

INSTANTIATE_TEST_SUITE_P(Samples, QzStreamRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

struct PackWay {
  const char* name;
  std::vector<std::string> options;  // the level and the threads
};

class QzStreamContainer : public QzTest, public ::testing::WithParamInterface<PackWay> {};

// The container of a stream is byte for byte the one `qz pack` writes for a file of the name
// and the date it records, whatever the level and the number of threads.
TEST_P(QzStreamContainer, IsTheOneAFileOfItsNameAndDateGives) {
  const std::string bytes = MixedBytes();
  std::vector<std::string> arguments = GetParam().options;
  arguments.insert(arguments.end(), {"--name", "notes.txt"});
  const QzRun stream = Qz(arguments, Input(bytes));
  ASSERT_EQ(stream.status, 0) << stream.err;
  const tarvolk::ContainerHeader header = HeaderOf(stream.out);
  EXPECT_EQ(RecordedName(header), "notes.txt");

  Write("notes.txt", bytes);
  SetModified("notes.txt", RecordedMoment(header));
  std::vector<std::string> pack = {"pack"};
  pack.insert(pack.end(), GetParam().options.begin(), GetParam().options.end());
  pack.insert(pack.end(), {"notes.txt", "-o", "file.qz"});
  const QzRun file = Qz(pack);
  ASSERT_EQ(file.status, 0) << file.err;
  EXPECT_TRUE(Read("file.qz") == stream.out);

  // Into a file, the same container, dated as it records.
  std::vector<std::string> into = GetParam().options;
  into.insert(into.end(), {"-o", "notes.txt.qz"});
  const QzRun named = Qz(into, Input(bytes));
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_NE(named.err.find("qz: packed stdin into notes.txt.qz ("), std::string::npos)
      << named.err;
  const std::string container = Read("notes.txt.qz");
  EXPECT_TRUE(WithoutDate(container) == WithoutDate(stream.out));
  EXPECT_EQ(Modified("notes.txt.qz"), RecordedMoment(HeaderOf(container)));
  EXPECT_EQ(Qz({"-t", "notes.txt.qz"}).status, 0);

  // Restored from a pipe on as many threads, into a file and to standard output.
  std::vector<std::string> restore = {"-d"};
  restore.insert(restore.end(), GetParam().options.begin(), GetParam().options.end());
  const QzRun toOutput = Qz(restore, Input(container));
  EXPECT_EQ(toOutput.status, 0) << toOutput.err;
  EXPECT_TRUE(toOutput.out == bytes);
  restore.insert(restore.end(), {"-o", "back"});
  const QzRun intoFile = Qz(restore, Input(container));
  EXPECT_EQ(intoFile.status, 0) << intoFile.err;
  EXPECT_TRUE(Read("back") == bytes);
  EXPECT_EQ(Modified("back"), RecordedMoment(HeaderOf(container)));
}

const PackWay kPackWays[] = {
    {"ExactCoder", {}},
    {"ExactCoderOnOneThread", {"-j", "1"}},
    {"ExactCoderOnFourThreads", {"-j", "4"}},
    {"FastestOnThreeThreads", {"-1", "-j", "3"}},
    {"LazyOnOneThread", {"-6", "-j", "1"}},
    {"Best", {"-9"}},
};

INSTANTIATE_TEST_SUITE_P(Ways, QzStreamContainer, ::testing::ValuesIn(kPackWays),
                         [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* recorded;  // UTF-8
};

class QzStreamName : public QzTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(QzStreamName, IsRecordedAsAFileOfThatNameRecordsIt) {
  std::filesystem::create_directory(Path("dir"));
  const QzRun run = Qz(GetParam().arguments, Input("named"));
  ASSERT_EQ(run.status, 0) << run.err;
  std::string container = run.out;
  const auto output = std::find(GetParam().arguments.begin(), GetParam().arguments.end(), "-o");
  if (output != GetParam().arguments.end()) container = Read(*(output + 1));
  EXPECT_EQ(RecordedName(HeaderOf(container)), GetParam().recorded);
}

const NameCase kNameCases[] = {
    {"Stdin", {}, "stdin"},
    {"TheDestinationsWithoutQz", {"-o", "report.txt.qz"}, "report.txt"},
    {"TheDestinationsInADirectory", {"-o", "dir/report.txt.QZ"}, "report.txt"},
    {"StdinForADestinationWithoutQz", {"-o", "backup"}, "stdin"},
    {"TheGivenOne", {"--name", "notes.txt", "-o", "other.qz"}, "notes.txt"},
    {"GivenJoined", {"--name=notes.txt"}, "notes.txt"},
    {"Japanese", {"--name", "日本語.txt"}, "日本語.txt"},
    {"OneWithoutAShiftJisForm", {"--name", "café.txt"}, "caf_.txt"},
    {"CutToTheField", {"--name", "a-name-longer-than-the-field.txt"}, "a-name-longer-t"},
};

INSTANTIATE_TEST_SUITE_P(Cases, QzStreamName, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard output redirected to a file takes the container in place, its header written last
// over the first: no scratch file, so none is needed (TMPDIR names no directory). A pipe needs
// one, and without it fails before writing a byte.
TEST_F(QzTest, AStreamPackToAFileNeedsNoScratchFileAndOneToAPipeDoes) {
  const std::string bytes = MixedBytes();
  QzSetting setting = Input(bytes);
  setting.environment = {{"TMPDIR", Path("missing")}};
  setting.outputTo = Path("a.qz");
  const QzRun inPlace = Qz({}, setting);
  EXPECT_EQ(inPlace.status, 0) << inPlace.err;
  EXPECT_EQ(inPlace.err, "");
  const QzRun restored = Qz({"-dc", "a.qz"});
  EXPECT_TRUE(restored.out == bytes) << restored.err;

  setting.outputTo.clear();
  const QzRun toPipe = Qz({}, setting);
  EXPECT_EQ(toPipe.status, 1);
  EXPECT_EQ(toPipe.out, "");
  EXPECT_EQ(toPipe.err.rfind("qz: no scratch file can be made in " + Path("missing"), 0), 0u)
      << toPipe.err;
  EXPECT_EQ(Names(), std::vector<std::string>{"a.qz"});
}

// A file opened for appending ('>>') takes every write at its end, so the container goes
// through the scratch file and lands whole after what was there; one that a command before
// qz wrote into takes it in place after that command's bytes.
TEST_F(QzTest, AStreamPackAppendedToAFileFollowsWhatWasThere) {
  const std::string bytes = Text(200000);
  Write("log", "before\n");
  QzSetting setting = Input(bytes);
  setting.outputTo = Path("log");
  setting.appendOutput = true;
  const QzRun run = Qz({}, setting);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string log = Read("log");
  ASSERT_EQ(log.rfind("before\nQZ", 0), 0u);
  const QzRun restored = Qz({"-d"}, Input(log.substr(7)));
  EXPECT_TRUE(restored.out == bytes) << restored.err;

  // A file shared with a command before it: the container, in place, from where it stands.
  Write("in", bytes);
  const QzRun shared = Shell("{ printf 'before\\n'; \"$QZ\"; } < in > shared");
  EXPECT_EQ(shared.status, 0) << shared.err;
  const std::string both = Read("shared");
  ASSERT_EQ(both.rfind("before\nQZ", 0), 0u);
  EXPECT_TRUE(WithoutDate(both.substr(7)) == WithoutDate(log.substr(7)));
  EXPECT_EQ(Names(), (std::vector<std::string>{"in", "log", "shared"}));
}

// A destination named with -o follows the rules of every pack: kept unless -f or -u, and never
// the very file standard input reads.
TEST_F(QzTest, AStreamPackIntoAnExistingFileKeepsItUnlessAsked) {
  Write("a.qz", "old");
  const QzRun kept = Qz({"-o", "a.qz"}, Input("new"));
  EXPECT_EQ(kept.status, 1);
  EXPECT_NE(kept.err.find("a.qz: already exists; not overwritten"), std::string::npos)
      << kept.err;
  EXPECT_EQ(Read("a.qz"), "old");
  // -u: a stream is as new as the moment it is packed.
  SetModified("a.qz", 4102444800);  // 2100-01-01
  const QzRun newer = Qz({"-u", "-o", "a.qz"}, Input("new"));
  EXPECT_EQ(newer.status, 0);
  EXPECT_NE(newer.err.find("a.qz is up to date (as new as stdin); nothing to do"),
            std::string::npos)
      << newer.err;
  EXPECT_EQ(Read("a.qz"), "old");
  SetModified("a.qz", 347155200);  // 1981-01-02
  EXPECT_EQ(Qz({"-u", "-o", "a.qz"}, Input("new")).status, 0);
  EXPECT_EQ(Qz({"-dc", "a.qz"}).out, "new");
  EXPECT_EQ(Qz({"-f", "-o", "a.qz"}, Input("newer")).status, 0);
  EXPECT_EQ(Qz({"-dc", "a.qz"}).out, "newer");

  Write("b", "bytes");
  QzSetting fromB;
  fromB.inputFrom = Path("b");
  const QzRun itself = Qz({"-f", "-o", "b"}, fromB);
  EXPECT_EQ(itself.status, 1);
  EXPECT_NE(itself.err.find("b: is the file standard input reads itself"), std::string::npos)
      << itself.err;
  EXPECT_EQ(Read("b"), "bytes");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.qz", "b"}));
}

// A stream past the format's limit is refused with the limit in the line, and leaves no
// container: standard input from a larger file at once, before a byte is read; a pipe once its
// bytes have passed the limit (a sparse file read through cat: 2 GiB of zeros, packed at -1).
TEST_F(QzTest, AStreamLargerThanAContainerHoldsIsRefused) {
  const std::string sparse = Path("large");
  Write("large", "");
  ASSERT_EQ(truncate(sparse.c_str(), int64_t{tarvolk::kLargestSource} + 1), 0);
  const std::string limitLine =
      "qz: stdin: too large: a container holds a source of at most 2147155873 bytes";
  QzSetting fromFile;
  fromFile.inputFrom = sparse;
  const QzRun toOutput = Qz({}, fromFile);
  EXPECT_EQ(toOutput.status, 1);
  EXPECT_EQ(toOutput.out, "");
  EXPECT_EQ(toOutput.err.rfind(limitLine, 0), 0u) << toOutput.err;
  const QzRun intoFile = Qz({"-o", "large.qz"}, fromFile);
  EXPECT_EQ(intoFile.status, 1);
  EXPECT_EQ(intoFile.err.rfind(limitLine, 0), 0u) << intoFile.err;

  const QzRun throughPipe = Shell("cat large | \"$QZ\" -1 -o large.qz");
  EXPECT_EQ(throughPipe.status, 1);
  EXPECT_EQ(throughPipe.err.rfind(limitLine, 0), 0u) << throughPipe.err;
  QzSetting toFile;
  toFile.outputTo = Path("out.qz");
  const QzRun throughPipeInPlace = Shell("cat large | \"$QZ\" -1", toFile);
  EXPECT_EQ(throughPipeInPlace.status, 1);
  EXPECT_EQ(throughPipeInPlace.err.rfind(limitLine, 0), 0u) << throughPipeInPlace.err;
  // What was written in place is taken back.
  EXPECT_EQ(Read("out.qz"), "");
  EXPECT_EQ(Names(), (std::vector<std::string>{"large", "out.qz"}));
}

// A container that is damaged shows it only as it is read: into a file, the destination stays
// as it was and qz fails with the English line; to standard output, the bytes before the damage
// are out already, and qz fails after them with the same line.
struct DamageCase {
  const char* name;
  std::string (*damage)(const std::string& container);
  const char* says;             // what the line says after "qz: stdin: "
  size_t restoredBeforeDamage;  // bytes of the original written to standard output
};

constexpr size_t kDamagedSize = 3 * kPiece;

// Two pieces of text, then a stored piece of noise.
std::string DamagedSource() { return Text(2 * kPiece) + Noise(kPiece, 4); }

const DamageCase kDamageCases[] = {
    {"CutInItsLastChunk",
     [](const std::string& c) { return c.substr(0, c.size() - 1000); },
     "chunk 2 at byte ", 2 * kPiece},
    {"ItsLastPieceChanged",
     [](const std::string& c) {
       std::string damaged = c;
       damaged[damaged.size() - 10] ^= 0x20;
       return damaged;
     },
     "check value mismatch: recorded 0x", kDamagedSize},
    {"LongerThanItsHeaderSays", [](const std::string& c) { return c + "x"; },
     "not a QZ container: the header's container size ", kDamagedSize},
    {"NoContainerAtAll",
     [](const std::string&) { return std::string(100, 'Z'); },
     "not a QZ container: it does not begin with \"QZ\"", 0},
};

class QzDamagedStream : public QzTest, public ::testing::WithParamInterface<DamageCase> {
 protected:
  void SetUp() override {
    QzTest::SetUp();
    Write("source", DamagedSource());
    ASSERT_EQ(Qz({"pack", "source"}).status, 0);
    damaged_ = GetParam().damage(Read("source.qz"));
  }
  std::string damaged_;
};

TEST_P(QzDamagedStream, LeavesTheDestinationAsItWas) {
  Write("restored", "the old file");
  SetModified("restored", 347155200);
  const QzRun run = Qz({"-d", "-f", "-o", "restored"}, Input(damaged_));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind(std::string("qz: stdin: ") + GetParam().says, 0), 0u) << run.err;
  EXPECT_EQ(qz_test::Count(run.err, "\n"), 1u) << run.err;
  EXPECT_EQ(Read("restored"), "the old file");
  EXPECT_EQ(Modified("restored"), 347155200);
  EXPECT_EQ(Names(), (std::vector<std::string>{"restored", "source", "source.qz"}));
}

TEST_P(QzDamagedStream, ToStandardOutputFailsAfterTheBytesBeforeIt) {
  const QzRun run = Qz({"-d"}, Input(damaged_));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind(std::string("qz: stdin: ") + GetParam().says, 0), 0u) << run.err;
  ASSERT_EQ(run.out.size(), GetParam().restoredBeforeDamage);
  // Up to the damage itself, the bytes are the original's.
  const size_t whole = std::min(run.out.size(), 2 * kPiece);
  EXPECT_TRUE(run.out.substr(0, whole) == DamagedSource().substr(0, whole));
}

INSTANTIATE_TEST_SUITE_P(Cases, QzDamagedStream, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The restore of a pipe keeps nothing of it but the chunks in flight: a container of 50 MB
// restores with $TMPDIR on a tmpfs of 1 MB. The pack of a pipe to a pipe keeps its chunks
// there, and fails on it with a line that says so, writing nothing.
TEST_F(QzTest, AStreamNeedsNoScratchSpaceToRestoreAndTheChunksOfAPackToAPipe) {
  std::filesystem::create_directory(Path("small"));
  Write("noise.qz", qz_test::StoredContainer(50u << 20));
  QzSetting setting;
  setting.tmpfsAt = Path("small");
  const QzRun restore = Shell("cat noise.qz | \"$QZ\" -d -o noise.bin", setting);
  if (restore.status == qz_test::kCannotMount) GTEST_SKIP() << "mounting a tmpfs needs root";
  EXPECT_EQ(restore.status, 0) << restore.err;
  EXPECT_TRUE(Read("noise.bin") == Noise(50u << 20, 5));

  const QzRun pack = Shell(
      "cat noise.bin | { \"$QZ\" -1; echo $? > status; } | cat > packed; exit $(cat status)",
      setting);
  EXPECT_EQ(pack.status, 1);
  EXPECT_NE(pack.err.find("qz: stdout: the scratch file in " + Path("small") +
                          " cannot be written (No space left on device)"),
            std::string::npos)
      << pack.err;
  EXPECT_EQ(Read("packed"), "");
}

// The container of qz -c FILE is made whole in $TMPDIR first: a line about a full one names
// where the container was made, not standard output alone, and nothing reaches the output.
TEST_F(QzTest, APackToStandardOutputNamesTheFullScratchDirectory) {
  std::filesystem::create_directory(Path("small"));
  Write("noise.bin", Noise(3u << 20, 5));
  QzSetting setting;
  setting.tmpfsAt = Path("small");
  const QzRun pack = Shell("\"$QZ\" -c noise.bin > packed", setting);
  if (pack.status == qz_test::kCannotMount) GTEST_SKIP() << "mounting a tmpfs needs root";
  EXPECT_EQ(pack.status, 1);
  EXPECT_NE(pack.err.find("qz: stdout (its container is built first in " + Path("small") +
                          "/.qz-"),
            std::string::npos)
      << pack.err;
  EXPECT_NE(pack.err.find("write error"), std::string::npos) << pack.err;
  EXPECT_EQ(Read("packed"), "");
  EXPECT_TRUE(std::filesystem::is_empty(Path("small")));
}

// tar runs its compressor with no operand to pack and with -d to restore, between pipes and
// the archive file; it fails a command whose compressor fails or talks.
struct TarCase {
  const char* name;
  const char* compressor;  // tar's option, with $QZ for qz
};

const TarCase kTarCases[] = {
    {"UseCompressProgram", "-I \"$QZ\""},
    {"WithThreads", "-I \"$QZ -j 4\""},
    {"LongOption", "--use-compress-program=\"$QZ\""},
    {"AtALevel", "-I \"$QZ -1\""},
};

class QzUnderTar : public QzTest, public ::testing::WithParamInterface<TarCase> {};

TEST_P(QzUnderTar, CreatesAndExtractsADirectoryTree) {
  if (access("/bin/tar", X_OK) != 0 && access("/usr/bin/tar", X_OK) != 0) {
    GTEST_SKIP() << "no tar";
  }
  namespace fs = std::filesystem;
  fs::create_directories(Path("tree/sub/deeper"));
  const std::vector<std::pair<std::string, std::string>> files = {
      {"tree/text.txt", Text(300000)},
      {"tree/noise.bin", Noise(70000, 8)},
      {"tree/empty", ""},
      {"tree/sub/piece", Text(kPiece + 1)},
      {"tree/sub/deeper/日本語.txt", "にほんご\n"},
  };
  for (const auto& [name, bytes] : files) Write(name, bytes);
  const std::string compressor = GetParam().compressor;
  const QzRun create = Shell("tar " + compressor + " -cf a.tar.qz tree");
  ASSERT_EQ(create.status, 0) << create.err;
  EXPECT_EQ(create.err, "");
  EXPECT_EQ(Read("a.tar.qz").substr(0, 2), "QZ");
  EXPECT_EQ(Qz({"-t", "a.tar.qz"}).status, 0);

  fs::create_directory(Path("out"));
  const QzRun extract = Shell("tar " + compressor + " -xf a.tar.qz -C out");
  ASSERT_EQ(extract.status, 0) << extract.err;
  EXPECT_EQ(extract.err, "");
  for (const auto& [name, bytes] : files) {
    EXPECT_TRUE(Read("out/" + name) == bytes) << name;
  }
  size_t extracted = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Path("out"))) {
    if (entry.is_regular_file()) ++extracted;
  }
  EXPECT_EQ(extracted, files.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, QzUnderTar, ::testing::ValuesIn(kTarCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QzTest, AChainOfPacksAndRestoresGivesTheBytesBack) {
  const std::string bytes = MixedBytes();
  Write("in", bytes);
  const QzRun chain = Shell(
      "cat in | \"$QZ\" | \"$QZ\" -d | \"$QZ\" -9 -j 2 | \"$QZ\" -d -j 1 | \"$QZ\" -c - | "
      "\"$QZ\" -dc - > out");
  EXPECT_EQ(chain.status, 0) << chain.err;
  EXPECT_EQ(chain.err, "");
  EXPECT_TRUE(Read("out") == bytes);
  EXPECT_EQ(Names(), (std::vector<std::string>{"in", "out"}));
}

// Between two redirections qz draws no progress line (the program on the other side, tar say,
// may write to the same terminal) and says nothing; restoring into a named file it does both.
TEST_F(QzTest, AFilterDrawsNoProgressLine) {
  const std::string bytes = Text(6u << 20);
  Write("big", bytes);
  qz_test::TerminalSetting setting;
  setting.inputFrom = Path("big");
  setting.outputTo = Path("big.qz");
  const qz_test::TerminalRun pack = QzOnTerminal({}, setting);
  EXPECT_EQ(pack.status, 0);
  EXPECT_EQ(pack.screen, "");
  setting.inputFrom = Path("big.qz");
  setting.outputTo = Path("back");
  const qz_test::TerminalRun unpack = QzOnTerminal({"-d"}, setting);
  EXPECT_EQ(unpack.status, 0);
  EXPECT_EQ(unpack.screen, "");
  EXPECT_TRUE(Read("back") == bytes);

  setting.outputTo.clear();
  const qz_test::TerminalRun named = QzOnTerminal({"-d", "-o", "named"}, setting);
  EXPECT_EQ(named.status, 0);
  EXPECT_NE(named.screen.find("%"), std::string::npos) << named.screen;
  EXPECT_NE(named.screen.find("qz: restored named from stdin"), std::string::npos)
      << named.screen;
}

}  // namespace
