// qz on any path Linux takes: names that Shift-JIS cannot spell or that are not UTF-8, paths
// far longer than a DOS path, on one thread (the program's own operations) and on several; the
// name each container records; the size limit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "codec/container_writing.h"
#include "platform/kernel/kernel.h"
#include "tests/tools/qz/qz_process.h"

namespace {

using qz_test::Noise;
using qz_test::QzRun;
using qz_test::QzSetting;
using qz_test::QzTest;
using qz_test::Text;

constexpr time_t kSourceTime = 1000000000;  // 2001-09-09, even seconds

// `path` as qz's lines show it: a byte that is not UTF-8 as \xNN.
std::string Shown(const std::string& path) {
  std::string shown;
  for (char c : path) {
    if (c == '\xff') {
      shown += "\\xFF";
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

// Nested "directoryNN/" names: 16 of them make a path of over 200 bytes.
std::string DeepDirectory() {
  std::string path;
  for (int i = 1; i <= 16; ++i) {
    path += "directory" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "/";
  }
  return path;
}

// The header's name field as the compress fills it: the name, its zero, blanks, a zero.
std::string NameField(const std::string& recorded) {
  std::string field = recorded + '\0';
  field.resize(15, ' ');
  return field + '\0';
}

struct HostPathCase {
  const char* name;
  std::string path;      // as typed, relative to the test's directory
  std::string recorded;  // the name the container records, CP932
};

const HostPathCase kHostPathCases[] = {
    {"AccentedLetter", "café.txt", "caf_.txt"},
    {"ByteThatIsNoUtf8", "h\xffn.txt", "h_n.txt"},
    {"Emoji", "\xf0\x9f\x98\x80 smile.txt", "_ smile.txt"},
    {"JapaneseName", "日本語.txt", "\x93\xfa\x96\x7b\x8c\xea.txt"},
    {"PathOf200Bytes", DeepDirectory() + "note.txt", "note.txt"},
    {"UnspellableNameDeepDown", DeepDirectory() + "ça.txt", "_a.txt"},
    {"NameOf150Bytes", std::string(146, 'n') + ".txt", std::string(15, 'n')},
};

// A fresh source at the case's path, dated kSourceTime.
class HostPathTest : public QzTest {
 protected:
  void MakeSource(const HostPathCase& source) {
    std::filesystem::create_directories(std::filesystem::path(Path(source.path)).parent_path());
    // Compressible text and noise: packed chunks and a stored one.
    original_ = Text(100000) + Noise(70000, 5);
    Write(source.path, original_);
    SetModified(source.path, kSourceTime);
  }

  std::string original_;
};

class QzHostPath : public HostPathTest,
                   public ::testing::WithParamInterface<std::tuple<HostPathCase, int>> {
 protected:
  const HostPathCase& Case() const { return std::get<0>(GetParam()); }
  std::string Threads() const { return std::to_string(std::get<1>(GetParam())); }

  void SetUp() override {
    HostPathTest::SetUp();
    MakeSource(Case());
  }
};

TEST_P(QzHostPath, PacksAndRestoresByteForByte) {
  const std::string container = Case().path + ".qz";
  const QzRun pack = Qz({"pack", "-j", Threads(), Case().path});
  ASSERT_EQ(pack.status, 0) << pack.err;
  // The paths as typed, never the DOS names that reached them; bytes that are not UTF-8 written
  // out, never raw.
  EXPECT_NE(pack.err.find("qz: packed " + Shown(Case().path) + " into " + Shown(container)),
            std::string::npos)
      << pack.err;
  EXPECT_EQ(pack.err.find('\xff'), std::string::npos) << pack.err;
  ASSERT_TRUE(Exists(container));
  EXPECT_EQ(Read(container).substr(16, 16), NameField(Case().recorded));
  EXPECT_EQ(Modified(container), kSourceTime);

  std::filesystem::rename(Path(Case().path), Path("original"));
  const QzRun unpack = Qz({"unpack", "-j", Threads(), container});
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_EQ(Read(Case().path), original_);
  EXPECT_EQ(Modified(Case().path), kSourceTime);
  // No temporary file and no work directory is left beside them.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(Path(container)).parent_path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with("~TV") || name.starts_with(".qz-")) << name;
  }
}

class QzHostPathThreads : public HostPathTest,
                          public ::testing::WithParamInterface<HostPathCase> {};

TEST_P(QzHostPathThreads, OneThreadAndFourWriteTheSameContainer) {
  MakeSource(GetParam());
  const std::string container = GetParam().path + ".qz";
  ASSERT_EQ(Qz({"pack", "-j", "1", GetParam().path}).status, 0);
  const std::string onOneThread = Read(container);
  std::filesystem::remove(Path(container));
  const QzRun pack = Qz({"pack", "-j", "4", GetParam().path});
  ASSERT_EQ(pack.status, 0) << pack.err;
  EXPECT_EQ(Read(container), onOneThread);
}

INSTANTIATE_TEST_SUITE_P(Cases, QzHostPathThreads, ::testing::ValuesIn(kHostPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Restored without the suffix, a container is named by the name it records.
TEST_P(QzHostPath, WithoutTheSuffixTheRecordedNameIsUsed) {
  const std::string directory = std::filesystem::path(Case().path).parent_path().string();
  const std::string container = (directory.empty() ? "" : directory + "/") + "packed";
  ASSERT_EQ(Qz({"pack", "-j", Threads(), Case().path, "-o", container}).status, 0);
  // The source may have the recorded name itself.
  std::filesystem::remove(Path(Case().path));
  const QzRun unpack = Qz({"unpack", "-j", Threads(), container});
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  const std::string restored = (directory.empty() ? "" : directory + "/") +
                               qorwin::Utf8FromCp932(Case().recorded).value();
  EXPECT_EQ(Read(restored), original_);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QzHostPath,
    ::testing::Combine(::testing::ValuesIn(kHostPathCases), ::testing::Values(1, 4)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "On" +
             std::to_string(std::get<1>(info.param)) + "Threads";
    });

// A file outside every drive of the table is reached all the same.
TEST_F(QzTest, PathOffTheDriveTableIsReached) {
  std::filesystem::create_directory(Path("mapped"));
  const std::string original = Text(5000);
  Write("a.txt", original);
  QzSetting setting;
  setting.drives = "c=" + Path("mapped");
  const QzRun pack = Qz({"pack", Path("a.txt"), "-o", Path("mapped/a.qz")}, setting);
  ASSERT_EQ(pack.status, 0) << pack.err;
  const QzRun unpack = Qz({"unpack", Path("mapped/a.qz"), "-o", Path("b.txt")}, setting);
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_EQ(Read("b.txt"), original);
}

// -f makes its fresh file in a work directory beside the destination: reached there too.
TEST_F(HostPathTest, ForcedCommandsInADeepDirectory) {
  const HostPathCase source{"Deep", DeepDirectory() + "ça.txt", "_a.txt"};
  MakeSource(source);
  const std::string container = source.path + ".qz";
  ASSERT_EQ(Qz({"pack", source.path}).status, 0);
  const QzRun pack = Qz({"pack", "-f", "-j", "1", source.path});
  ASSERT_EQ(pack.status, 0) << pack.err;
  EXPECT_NE(pack.err.find("qz: packed "), std::string::npos) << pack.err;
  ASSERT_EQ(Qz({"unpack", "-u", container}).status, 0);
  const QzRun unpack = Qz({"unpack", "-f", "-j", "4", container});
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_NE(unpack.err.find("qz: restored "), std::string::npos) << unpack.err;
  EXPECT_EQ(Read(source.path), original_);
  for (const auto& entry : std::filesystem::directory_iterator(Path(DeepDirectory()))) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with("~TV") || name.starts_with(".qz-")) << name;
  }
}

// A destination that is a link is written where the link leads, deep down and unspellable.
TEST_F(HostPathTest, ADestinationLinkLeadsIntoADeepDirectory) {
  MakeSource({"Plain", "a.txt", "a.txt"});
  std::filesystem::create_directories(Path(DeepDirectory()));
  std::filesystem::create_symlink(Path(DeepDirectory() + "élan.qz"), Path("link.qz"));
  const QzRun pack = Qz({"pack", "a.txt", "-o", "link.qz"});
  ASSERT_EQ(pack.status, 0) << pack.err;
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.qz")));
  EXPECT_EQ(Read(DeepDirectory() + "élan.qz").substr(16, 16), NameField("a.txt"));
}

// Linux names differ in letter case where DOS names do not: a destination whose name is there
// only in another case ("C.qz" beside a user's "c.qz") is a new file, and the other is never
// touched, neither replaced nor taken for an up-to-date destination; on one thread and four.
class QzLetterCase : public QzTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(QzLetterCase, AnotherCasesFileIsNeitherReplacedNorTakenForTheDestination) {
  const std::string threads = GetParam();
  Write("C", Text(3000));
  Write("c.qz", "the user's own");
  const QzRun pack = Qz({"-j", threads, "C"});
  ASSERT_EQ(pack.status, 0) << pack.err;
  EXPECT_EQ(Read("c.qz"), "the user's own");
  ASSERT_TRUE(Exists("C.qz"));

  // A restore whose destination "C" is there only as "c", newer than the recorded date.
  std::filesystem::rename(Path("C"), Path("original"));
  Write("c", "the user's own too");
  const QzRun unpack = Qz({"-d", "-j", threads, "C.qz"});
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_EQ(unpack.err.find("up to date"), std::string::npos) << unpack.err;
  EXPECT_EQ(Read("C"), Read("original"));
  EXPECT_EQ(Read("c"), "the user's own too");
}

INSTANTIATE_TEST_SUITE_P(Threads, QzLetterCase, ::testing::Values("1", "4"),
                         [](const auto& info) { return std::string("Threads") + info.param; });

// A source one byte over the limit is refused at once, on one thread or several, by a line that
// states the limit; nothing is made. (A sparse file: nothing is read.)
class QzTooLarge : public QzTest, public ::testing::WithParamInterface<int> {};

TEST_P(QzTooLarge, TheLineStatesTheLimit) {
  Write("big", "");
  std::filesystem::resize_file(Path("big"), uint64_t{tarvolk::kLargestSource} + 1);
  const QzRun pack = Qz({"pack", "-j", std::to_string(GetParam()), "big"});
  EXPECT_EQ(pack.status, 1);
  EXPECT_EQ(pack.err,
            "qz: big: too large: a container holds a source of at most 2147155873 bytes \u2014 "
            "cut it into parts first (split -b 2000M)\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"big"});
}

INSTANTIATE_TEST_SUITE_P(Threads, QzTooLarge, ::testing::Values(1, 4),
                         [](const auto& info) { return "On" + std::to_string(info.param); });

}  // namespace
