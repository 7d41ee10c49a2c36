/*
 * Checks how host paths become DOS paths that the file calls can open, mostly against real files
 * in temporary drives. A path the drive table can name keeps its ordinary DOS path. For others,
 * ReachHostPath lends a drive letter for the file's directory and an alias for its name, made of
 * CP932 bytes with '_' for what has no such form. The letter stays lent while some ReachedPath on
 * that drive is held, so a path string taken from one is of use only as long as such an object
 * lives.
 */
#include "platform/kernel/host_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "tests/support/temp_drives.h"

namespace qorwin {
namespace {

// The longest alias qz asks for: the header's name field.
constexpr size_t kFieldAlias = 15;

class OpenableDosPathTest : public test_support::TempDrivesFixture {};

TEST_F(OpenableDosPathTest, RelativeNamesAreTakenFromTheCurrentDirectory) {
  std::filesystem::create_directories(root_ / "c" / "work");
  std::filesystem::current_path(root_ / "c" / "work");
  std::string dos;
  std::string error;
  // Only c/work exists: neither sub nor a.txt is there, so the `..` must be taken off without sub
  // being found on disk.
  ASSERT_TRUE(OpenableDosPath("sub/../a.txt", &dos, &error)) << error;
  EXPECT_EQ(dos, "C:\\work\\a.txt");
}

TEST_F(OpenableDosPathTest, TheLongestPathThatOpenFileTakesAndOneByteMore) {
  const std::string prefix = "C:\\";
  const std::string fits(127 - prefix.size(), 'n');
  std::string dos;
  std::string error;
  ASSERT_TRUE(OpenableDosPath((root_ / "c" / fits).string(), &dos, &error)) << error;
  EXPECT_EQ(dos.size(), 127u);

  std::string untouched = "untouched";
  EXPECT_FALSE(OpenableDosPath((root_ / "c" / (fits + "n")).string(), &untouched, &error));
  EXPECT_EQ(untouched, "untouched");
  EXPECT_NE(error.find("is 128 bytes long as a DOS path"), std::string::npos) << error;
}

TEST_F(OpenableDosPathTest, PathOnNoDriveOrEmptyIsRefusedWithItsName) {
  std::string dos;
  std::string error;
  // The escape byte would start a terminal control sequence if it were printed raw, so the message
  // must show it as the four characters \x1B.
  EXPECT_FALSE(OpenableDosPath("/nowhere/\x1b[2Ja.txt", &dos, &error));
  EXPECT_NE(error.find("/nowhere/\\x1B[2Ja.txt has no DOS path"), std::string::npos) << error;
  EXPECT_FALSE(OpenableDosPath("", &dos, &error));
  EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

struct AliasCase {
  const char* name;
  std::string hostName;
  size_t longest;
  std::string alias;  // CP932
};

// Bytes that are no valid UTF-8 give one '_' each: the cut sequence after the a has two bytes and
// gives a__, while é, one character, gives a single one. Forty dots cut to two would leave the
// parent directory's name, so the last dot becomes '_'.
const AliasCase kAliasCases[] = {
    {"AccentedLetter", "café.txt", 15, "caf_.txt"},
    {"ByteThatIsNoUtf8", "h\xffn.txt", 15, "h_n.txt"},
    {"CutUtf8Sequence", "a\xe3\x81", 15, "a__"},
    {"Emoji", "\xf0\x9f\x98\x80 smile.txt", 15, "_ smile.txt"},
    {"YenSignHasNoExactForm", "\xc2\xa5" "100.txt", 15, "_100.txt"},
    {"Backslash", "a\\b.txt", 15, "a_b.txt"},
    {"JapaneseKept", "日本語.txt", 15, "\x93\xfa\x96\x7b\x8c\xea.txt"},
    // 表 ends in the byte of a backslash, and is kept whole.
    {"TrailByteOfABackslash", "表é", 15, "\x95\x5c_"},
    {"CutToTheField", "abcdefghijklmnopqrstuvwxyz.txt", 15, "abcdefghijklmno"},
    // Seven double-byte characters and one more: the eighth does not fit in 15 bytes.
    {"NoDoubleByteCharacterCutInTwo", "ああああああああ", 15,
     "\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0"},
    {"DotsStayAName", std::string(40, '.'), 2, "._"},
};

class AliasOfHostNameGives : public ::testing::TestWithParam<AliasCase> {};

TEST_P(AliasOfHostNameGives, TheSubstitute) {
  EXPECT_EQ(AliasOfHostName(GetParam().hostName, GetParam().longest), GetParam().alias);
}

INSTANTIATE_TEST_SUITE_P(Cases, AliasOfHostNameGives, ::testing::ValuesIn(kAliasCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reaches against real files: C: and D: are the table; "far" lies off it, and "deep" is a
// directory whose DOS path is longer than a file call takes.
class ReachHostPathTest : public test_support::TempDrivesFixture {
 protected:
  void SetUp() override {
    TempDrivesFixture::SetUp();
    std::string deep = "c";
    // Each level adds 12 characters, a slash and 11 for a name such as directory01, so twelve
    // levels add 144 and pass the 127 bytes that a DOS path may have.
    for (int i = 1; i <= 12; ++i) {
      deep += "/directory" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    }
    deep_ = deep;
    MakeHostDirectory(deep_);
    MakeHostDirectory("far");
  }

  // The caller has to keep the result for as long as it uses the path: when the last holder of a
  // lent letter goes, the path stops working.
  ReachedPath Reach(const std::string& relative) {
    ReachedPath reached;
    std::string error;
    EXPECT_TRUE(ReachHostPath(Host(relative).string(), kFieldAlias, &reached, &error)) << error;
    return reached;
  }

  // The bytes that OpenFile and _lread give for `dosPath`; "(none)" when it does not open.
  static std::string ReadDos(const std::string& dosPath) {
    OFSTRUCT info{};
    const HFILE file = OpenFile(dosPath.c_str(), &info, OF_READ);
    if (file == HFILE_ERROR) return "(none)";
    std::string bytes(1000, '\0');
    const UINT read = _lread(file, bytes.data(), 1000);
    _lclose(file);
    bytes.resize(read == 0xFFFF ? 0 : read);
    return bytes;
  }

  std::string deep_;
};

TEST_F(ReachHostPathTest, APathTheTableNamesKeepsItsDosPath) {
  WriteHostFile("c/a.txt", "table");
  const ReachedPath reached = Reach("c/a.txt");
  EXPECT_EQ(reached.dos_path(), "C:\\a.txt");
  EXPECT_EQ(ReadDos(reached.dos_path()), "table");
}

struct ReachCase {
  const char* name;
  std::string directory;  // "deep" for the deep directory
  std::string hostName;
  std::string dosName;  // CP932, after "X:\"
};

// Drive C: maps c, yet the files of this table that lie there cannot be named on it, because of
// their names. The name of 154 bytes is too long for a DOS path, and its alias is cut to 15 bytes,
// which drops .txt as well.
const ReachCase kReachCases[] = {
    {"AccentedLetter", "c", "café.txt", "caf_.txt"},
    {"ByteThatIsNoUtf8", "c", "h\xffn.txt", "h_n.txt"},
    {"DeepDirectory", "deep", "note.txt", "note.txt"},
    {"JapaneseInADeepDirectory", "deep", "日本語.txt", "\x93\xfa\x96\x7b\x8c\xea.txt"},
    {"OffTheTable", "far", "plain.txt", "plain.txt"},
    {"NameTooLongForAPath", "c", std::string(150, 'n') + ".txt", std::string(15, 'n')},
    {"Backslash", "c", "a\\b.txt", "a_b.txt"},
};

class ReachHostPathOf : public ReachHostPathTest,
                        public ::testing::WithParamInterface<ReachCase> {
 protected:
  std::string Relative() const {
    return (GetParam().directory == "deep" ? deep_ : GetParam().directory) + "/" +
           GetParam().hostName;
  }
};

TEST_P(ReachHostPathOf, OpensTheFileByAShortDosPath) {
  WriteHostFile(Relative(), "the bytes");
  const ReachedPath reached = Reach(Relative());
  const std::string& dos = reached.dos_path();
  ASSERT_GE(dos.size(), 3u);
  EXPECT_EQ(dos.substr(1, 2), ":\\");
  EXPECT_NE(dos[0], 'C');
  EXPECT_EQ(dos.substr(3), GetParam().dosName);
  EXPECT_EQ(ReadDos(dos), "the bytes");
  std::string host;
  ASSERT_TRUE(DosPathToHost(dos.c_str(), &host));
  EXPECT_EQ(host, Host(Relative()).string());
  // The way back from the host path names the same file.
  std::string back;
  ASSERT_TRUE(HostPathToDos(Host(Relative()).string(), &back));
  EXPECT_EQ(back, dos);
}

TEST_P(ReachHostPathOf, CreatesTheFileUnderItsHostName) {
  // The file is not there yet when it is reached. The open must then create it under the host
  // name, such as café.txt, and not under the alias caf_.txt.
  const ReachedPath reached = Reach(Relative());
  OFSTRUCT info{};
  const HFILE file = OpenFile(reached.dos_path().c_str(), &info, OF_CREATE);
  ASSERT_NE(file, HFILE_ERROR) << info.nErrCode;
  EXPECT_EQ(_lwrite(file, "made", 4), 4u);
  _lclose(file);
  EXPECT_EQ(ReadHostFile(Relative()), "made");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReachHostPathOf, ::testing::ValuesIn(kReachCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReachHostPathTest, NamesOfOneDirectoryShareItsDrive) {
  WriteHostFile(deep_ + "/café.txt", "source");
  const ReachedPath source = Reach(deep_ + "/café.txt");
  // The container does not exist yet. Its alias caf_.txt.qz differs from caf_.txt, so both names
  // fit on one drive without being confused.
  const ReachedPath container = Reach(deep_ + "/café.txt.qz");
  const ReachedPath again = Reach(deep_ + "/café.txt");
  EXPECT_EQ(container.dos_path(), source.dos_path().substr(0, 3) + "caf_.txt.qz");
  EXPECT_EQ(again.dos_path(), source.dos_path());
}

// Two names that read alike as DOS names each get a drive of their own, and a real file that
// an alias spells is never taken for the aliased one.
TEST_F(ReachHostPathTest, NamesThatReadAlikeGetDrivesOfTheirOwn) {
  // é and è both become '_', so the first two share the alias caf_.txt, and the third is the same
  // name in capitals to a DOS lookup. One drive could not tell them apart.
  WriteHostFile(deep_ + "/café.txt", "acute");
  WriteHostFile(deep_ + "/cafè.txt", "grave");
  WriteHostFile(deep_ + "/CAF_.TXT", "plain");
  const ReachedPath acute = Reach(deep_ + "/café.txt");
  const ReachedPath grave = Reach(deep_ + "/cafè.txt");
  const ReachedPath plain = Reach(deep_ + "/CAF_.TXT");
  EXPECT_NE(acute.dos_path()[0], grave.dos_path()[0]);
  EXPECT_NE(acute.dos_path()[0], plain.dos_path()[0]);
  EXPECT_NE(grave.dos_path()[0], plain.dos_path()[0]);
  EXPECT_EQ(ReadDos(acute.dos_path()), "acute");
  EXPECT_EQ(ReadDos(grave.dos_path()), "grave");
  EXPECT_EQ(ReadDos(plain.dos_path()), "plain");
  // The real file's DOS path, as the host path gives it, never leads to an alias.
  std::string dos;
  ASSERT_TRUE(HostPathToDos(Host(deep_ + "/CAF_.TXT").string(), &dos));
  std::string host;
  ASSERT_TRUE(DosPathToHost(dos.c_str(), &host));
  EXPECT_EQ(host, Host(deep_ + "/CAF_.TXT").string());
}

TEST_F(ReachHostPathTest, TheDriveGoesBackWithTheLastReach) {
  WriteHostFile("far/a.txt", "a");
  std::string dos;
  {
    ReachedPath first = Reach("far/a.txt");
    dos = first.dos_path();
    // The move hands the hold on the letter over to `moved`, and the path must go on working
    // through it.
    ReachedPath moved = std::move(first);
    EXPECT_EQ(ReadDos(dos), "a");
    {
      // Shares the letter of the same directory; when it ends, the letter must stay because
      // `moved` still holds it.
      const ReachedPath second = Reach("far/b.txt");
      EXPECT_EQ(second.dos_path().substr(0, 2), dos.substr(0, 2));
    }
    EXPECT_EQ(ReadDos(dos), "a");
  }
  std::string host;
  EXPECT_FALSE(DosPathToHost(dos.c_str(), &host)) << host;
  EXPECT_EQ(ReadDos(dos), "(none)");
}

TEST_F(ReachHostPathTest, WhenEveryLetterIsTakenTheReachFailsAndALetterGivenBackServes) {
  std::string table;
  // The 25 letters A to Y all map c, leaving Z alone free. D: no longer maps d, so a file there
  // needs a lent letter too.
  for (char letter = 'a'; letter <= 'y'; ++letter) {
    table += std::string(table.empty() ? "" : ";") + letter + "=" + (root_ / "c").string();
  }
  MapDrives(table);
  WriteHostFile("far/one.txt", "one");
  WriteHostFile("d/two.txt", "two");
  ReachedPath one;
  std::string error;
  ASSERT_TRUE(ReachHostPath(Host("far/one.txt").string(), kFieldAlias, &one, &error)) << error;
  EXPECT_EQ(one.dos_path(), "Z:\\one.txt");
  ReachedPath two;
  // Z: is held by `one`, so this reach fails; `two` stays empty and serves again for the second
  // try, once `one` has released the letter.
  EXPECT_FALSE(ReachHostPath(Host("d/two.txt").string(), kFieldAlias, &two, &error));
  EXPECT_NE(error.find("no drive letter is free"), std::string::npos) << error;
  EXPECT_NE(error.find("two.txt"), std::string::npos) << error;
  EXPECT_TRUE(two.dos_path().empty());
  one.Release();
  ASSERT_TRUE(ReachHostPath(Host("d/two.txt").string(), kFieldAlias, &two, &error)) << error;
  EXPECT_EQ(ReadDos(two.dos_path()), "two");
}

// A writer that follows a link to a file in a far directory finds a DOS path for it there.
TEST_F(ReachHostPathTest, ALinkIsReachedWithTheFileItNames) {
  WriteHostFile(deep_ + "/élan.qz", "target");
  std::filesystem::create_symlink(Host(deep_ + "/élan.qz"), Host("c/link.qz"));
  const ReachedPath link = Reach("c/link.qz");
  // The link itself sits in a mapped directory under a plain name, so it needs no lent letter; its
  // target does, because that directory is too deep for C:.
  EXPECT_EQ(link.dos_path(), "C:\\link.qz");
  std::string target;
  ASSERT_EQ(FollowLinks(link.dos_path().c_str(), &target), 0);
  std::string host;
  ASSERT_TRUE(DosPathToHost(target.c_str(), &host));
  EXPECT_EQ(host, Host(deep_ + "/élan.qz").string());
  EXPECT_EQ(target.substr(3), "_lan.qz");
}

TEST_F(ReachHostPathTest, ANamespaceLoadedAgainLeavesOldReachesHarmless) {
  WriteHostFile("far/a.txt", "a");
  ReachedPath old = Reach("far/a.txt");
  qorwin::testing::ResetDosNamespace();
  const ReachedPath fresh = Reach("far/a.txt");
  // `fresh` may have been given the very letter that `old` had before the reset, and this late
  // release must not take it away.
  old.Release();
  EXPECT_EQ(ReadDos(fresh.dos_path()), "a");
}

TEST_F(ReachHostPathTest, AnEmptyPathIsRefused) {
  ReachedPath reached;
  std::string error;
  EXPECT_FALSE(ReachHostPath("", kFieldAlias, &reached, &error));
  EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

}  // namespace
}  // namespace qorwin
