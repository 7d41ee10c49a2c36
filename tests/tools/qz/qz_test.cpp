// qz's pack and unpack as a person runs them: names, several sources, -f and -u, the one-line
// messages in English and in Japanese and the full box log, over real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/qz/qz_process.h"

namespace {

using qz_test::Count;
using qz_test::QzRun;
using qz_test::QzSetting;
using qz_test::QzTest;
using qz_test::Text;

// Long past, so a file that bears this date took it from its source and not from the moment it was
// written.
constexpr time_t kSourceTime = 1000000000;  // 2001-09-09, even seconds

TEST_F(QzTest, PacksRestoresAndDescribes) {
  const std::string original = Text(200000);
  Write("notes.txt", original);
  SetModified("notes.txt", kSourceTime);

  const QzRun pack = Qz({"pack", Path("notes.txt"), "-o", Path("notes.qz")});
  EXPECT_EQ(pack.status, 0) << pack.err;
  EXPECT_NE(pack.err.find("qz: packed " + Path("notes.txt")), std::string::npos) << pack.err;
  EXPECT_EQ(pack.out, "");
  EXPECT_EQ(Modified("notes.qz"), Modified("notes.txt"));

  // Relative paths are taken from the current directory.
  const QzRun unpack = Qz({"unpack", "notes.qz", "-o", "again.txt"});
  EXPECT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_NE(unpack.err.find("qz: restored again.txt from notes.qz"), std::string::npos)
      << unpack.err;
  EXPECT_EQ(Read("again.txt"), original);
  EXPECT_EQ(Modified("again.txt"), Modified("notes.txt"));

  const QzRun info = Qz({"info", Path("notes.qz")});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("source name:    notes.txt\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("source size:    200000 bytes\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("chunk count:    4\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("ratio:          "), std::string::npos) << info.out;
}

// -u is the program's own rule: nothing to do when the destination is as new.
TEST_F(QzTest, UpdateSaysWhenThereIsNothingToDo) {
  Write("a.txt", Text(1000));
  ASSERT_EQ(Qz({"pack", "a.txt", "-o", "a.qz"}).status, 0);
  ASSERT_EQ(Qz({"unpack", "a.qz", "-o", "b.txt"}).status, 0);

  const QzRun pack = Qz({"pack", "-u", "a.txt", "-o", "a.qz"});
  EXPECT_EQ(pack.status, 0);
  EXPECT_EQ(pack.err, "qz: a.qz is up to date (as new as a.txt); nothing to do\n");
  const QzRun unpack = Qz({"unpack", "--update", "a.qz", "-o", "b.txt"});
  EXPECT_EQ(unpack.status, 0);
  EXPECT_EQ(unpack.err,
            "qz: b.txt is up to date (as new as the date recorded in a.qz); nothing to do\n");
}

TEST_F(QzTest, MissingSourceIsAFailure) {
  const QzRun run = Qz({"pack", "none.txt", "-o", "none.qz"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("none.txt: no such file"), std::string::npos) << run.err;
  EXPECT_FALSE(Exists("none.qz"));
}

// Each failure is one line: in English, "qz: NAME: what is wrong — what to do", naming the
// path as typed where the program's box names its DOS path.
TEST_F(QzTest, EachMessageIsOneLineNamingThePathAsTyped) {
  Write("bad.qz", "QZ but not a container at all, and far too short for one");
  const QzRun notContainer = Qz({"unpack", "bad.qz", "-o", "out.txt"});
  EXPECT_EQ(notContainer.status, 1);
  EXPECT_EQ(notContainer.err,
            "qz: bad.qz: not a QZ container: shorter than the 64-byte header (56 bytes) \u2014 "
            "check that this is the container meant, and fetch or pack it again if it is cut "
            "short\n");
  EXPECT_EQ(notContainer.out, "");

  Write("a.txt", Text(100));
  std::filesystem::create_directory(Path("dir.qz"));
  const QzRun created = Qz({"pack", "./a.txt", "-o", "dir.qz"});
  EXPECT_EQ(created.status, 1);
  EXPECT_EQ(created.err,
            "qz: dir.qz: cannot be created \u2014 check that its directory exists and may be "
            "written, and that no directory has the name\n");
}

// In a Japanese locale, each line is the program's own text: "qz: ", the box's text with its
// line break as a blank, and the path as typed.
TEST_F(QzTest, InAJapaneseLocaleEachMessageIsTheProgramsText) {
  if (!qz_test::HasJapaneseLocale()) {
    GTEST_SKIP() << "no ja_JP.UTF-8 locale (scripts/install-deps makes it)";
  }
  QzSetting japanese;
  japanese.environment = {{"LANG", qz_test::kJapaneseLocale}};
  Write("bad.qz", "QZ but not a container at all, and far too short for one");
  const QzRun notContainer = Qz({"unpack", "bad.qz", "-o", "out.txt"}, japanese);
  EXPECT_EQ(notContainer.status, 1);
  EXPECT_EQ(notContainer.err, "qz: ファイル bad.qz は、 Tarvolk の圧縮ファイルじゃないわ。\n");

  Write("a.txt", Text(100));
  std::filesystem::create_directory(Path("dir.qz"));
  const QzRun created = Qz({"pack", "./a.txt", "-o", "dir.qz"}, japanese);
  EXPECT_EQ(created.status, 1);
  EXPECT_EQ(Count(created.err, "\n"), 1u) << created.err;
  EXPECT_EQ(created.err.find("C:\\"), std::string::npos) << created.err;
  EXPECT_EQ(created.err, "qz: ファイル dir.qz の作成に失敗しちゃった。 どうしてかしら...\n");

  // LC_ALL comes before LANG, as gettext reads them.
  japanese.environment.emplace_back("LC_ALL", "C");
  EXPECT_EQ(Qz({"unpack", "bad.qz", "-o", "out.txt"}, japanese).err.find("ファイル"),
            std::string::npos);
}

// -v: the platform's full log of every box, once each, in UTF-8 with its caption and beep.
TEST_F(QzTest, VerboseShowsTheFullBoxLog) {
  Write("bad.qz", "QZ but not a container at all, and far too short for one");
  const QzRun notContainer = Qz({"unpack", "-v", "bad.qz", "-o", "out.txt"});
  EXPECT_EQ(notContainer.status, 1);
  EXPECT_EQ(Count(notContainer.err, "Tarvolk の圧縮ファイルじゃないわ。"), 1u) << notContainer.err;
  EXPECT_EQ(Count(notContainer.err, "message box \"Tarvolk\" (exclamation, OK):"), 1u)
      << notContainer.err;
  EXPECT_EQ(Count(notContainer.err, "beep"), 1u) << notContainer.err;
  EXPECT_EQ(notContainer.out, "");

  Write("a.txt", Text(100));
  std::filesystem::create_directory(Path("dir.qz"));
  const QzRun created = Qz({"pack", "--verbose", "a.txt", "-o", "dir.qz"});
  EXPECT_EQ(created.status, 1);
  EXPECT_EQ(Count(created.err, "の作成に失敗しちゃった。"), 1u) << created.err;
  EXPECT_EQ(Count(created.err, "C:\\dir.qz"), 1u) << created.err;
  EXPECT_EQ(Count(created.err, "message box"), 2u) << "the box and its answer: " << created.err;
}

// -q: nothing on success or when there is nothing to do, but every failure still.
TEST_F(QzTest, QuietSaysOnlyWhatFailed) {
  Write("a.txt", Text(1000));
  const QzRun pack = Qz({"-q", "pack", "a.txt"});
  EXPECT_EQ(pack.status, 0);
  EXPECT_EQ(pack.err, "");
  EXPECT_EQ(Qz({"pack", "--quiet", "-f", "a.txt"}).err, "");
  Write("bad.qz", "QZ but not a container");
  const QzRun failed = Qz({"unpack", "-q", "bad.qz", "-o", "out.txt"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(Count(failed.err, "\n"), 1u) << failed.err;
  EXPECT_EQ(failed.err.rfind("qz: bad.qz: ", 0), 0u) << failed.err;
}

TEST_F(QzTest, InfoOnADamagedContainerFails) {
  Write("a.txt", Text(1000));
  ASSERT_EQ(Qz({"pack", "a.txt", "-o", "a.qz"}).status, 0);
  std::string container = Read("a.qz");
  container.pop_back();
  Write("a.qz", container);
  const QzRun info = Qz({"info", "a.qz"});
  EXPECT_EQ(info.status, 1);
  EXPECT_NE(info.out.find("fault: "), std::string::npos) << info.out;
}

// Names as gzip users expect them: SRC.qz, and back without the suffix.
TEST_F(QzTest, DefaultNamesAddAndTakeAwayTheSuffix) {
  const std::string original = Text(70000);
  Write("report.txt", original);
  SetModified("report.txt", kSourceTime);
  const QzRun pack = Qz({"pack", "report.txt"});
  ASSERT_EQ(pack.status, 0) << pack.err;
  ASSERT_TRUE(Exists("report.txt.qz"));
  // With report.txt still there under the same date, unpack would find it up to date and do
  // nothing. Moved away, the name can only come back by being restored.
  std::filesystem::rename(Path("report.txt"), Path("original.txt"));

  const QzRun unpack = Qz({"unpack", "report.txt.qz"});
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_EQ(Read("report.txt"), original);
  EXPECT_EQ(Modified("report.txt"), kSourceTime);
  EXPECT_TRUE(Exists("report.txt.qz")) << "sources are kept";

  // In any case, and in a directory: the name stays beside the container.
  std::filesystem::create_directory(Path("sub"));
  std::filesystem::copy_file(Path("report.txt.qz"), Path("sub/COPY.QZ"));
  // The name comes from the container's own, not from the recorded report.txt: COPY.QZ loses its
  // last three characters and keeps the case of the rest.
  ASSERT_EQ(Qz({"unpack", "sub/COPY.QZ"}).status, 0);
  EXPECT_EQ(Read("sub/COPY"), original);
}

// A container without the suffix restores to the name recorded in it, beside it.
TEST_F(QzTest, WithoutTheSuffixTheRecordedNameIsUsed) {
  const std::string original = Text(5000);
  std::filesystem::create_directory(Path("in"));
  Write("in/日本語.txt", original);
  ASSERT_EQ(Qz({"pack", "in/日本語.txt", "-o", "in/packed"}).status, 0);
  std::filesystem::remove(Path("in/日本語.txt"));
  const QzRun unpack = Qz({"unpack", "in/packed"});
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_EQ(Read("in/日本語.txt"), original);
  EXPECT_NE(unpack.err.find("restored in/日本語.txt from in/packed"), std::string::npos)
      << unpack.err;
}

// A recorded name that could lead out of the container's directory is refused, writing nothing.
struct RecordedNameCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must differ from case to case.
  const char* name;
  std::string recorded;  // the bytes put into the name field
  const char* why;
};

class QzRecordedNames : public QzTest, public ::testing::WithParamInterface<RecordedNameCase> {};

TEST_P(QzRecordedNames, AreRefusedUnlessPlain) {
  Write("a.txt", Text(3000));
  ASSERT_EQ(Qz({"pack", "a.txt", "-o", "packed"}).status, 0);
  std::string container = Read("packed");
  // The name field: 16 bytes from offset 16, zero-terminated.
  std::string field = GetParam().recorded;
  field.resize(16, '\0');
  container.replace(16, 16, field);
  Write("packed", container);
  const std::vector<std::string> before = Names();

  const QzRun unpack = Qz({"unpack", "packed"});
  EXPECT_EQ(unpack.status, 1);
  EXPECT_NE(unpack.err.find("qz: packed: "), std::string::npos) << unpack.err;
  EXPECT_NE(unpack.err.find(GetParam().why), std::string::npos) << unpack.err;
  EXPECT_NE(unpack.err.find("give the restored file a name with -o"), std::string::npos)
      << unpack.err;
  EXPECT_EQ(Names(), before);
  EXPECT_FALSE(std::filesystem::exists(Path("../etc")));
}

// Both kinds of slash and the drive colon are covered, because a name may be read by DOS rules as
// well as by the host's. The control character case would clear the terminal if it were printed
// raw, and \x81 is the first half of a double-byte character whose second half is absent.
const RecordedNameCase kRecordedNameCases[] = {
    {"ParentDirectory", "..", "is not a plain file name"},
    {"Dot", ".", "is not a plain file name"},
    {"SlashPath", "../../etc/x", "is not a plain file name"},
    {"AbsolutePath", "/etc/passwd", "is not a plain file name"},
    {"BackslashPath", "..\\x", "is not a plain file name"},
    {"DriveName", "C:NOTE.TXT", "is not a plain file name"},
    {"ControlCharacter", "a\x1b[2Jb", "is not a plain file name"},
    {"Empty", "", "records no file name"},
    {"NoShiftJisReading", "\x81", "has no Shift-JIS reading"},
};

// The function names each test after its case, where the default would be a bare index.
INSTANTIATE_TEST_SUITE_P(Cases, QzRecordedNames, ::testing::ValuesIn(kRecordedNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every name a source, each to its default name; a failure in the middle is reported and the
// rest is done; the exit status tells that something failed. (-m, which once asked for this,
// is accepted and changes nothing.)
TEST_F(QzTest, SeveralSourcesGoOnAfterAFailure) {
  Write("one.txt", Text(1000));
  Write("three.txt", Text(3000));
  const QzRun pack = Qz({"pack", "one.txt", "two.txt", "three.txt"});
  EXPECT_EQ(pack.status, 1);
  EXPECT_TRUE(Exists("one.txt.qz"));
  EXPECT_FALSE(Exists("two.txt.qz"));
  EXPECT_TRUE(Exists("three.txt.qz"));
  EXPECT_NE(pack.err.find("two.txt: no such file"), std::string::npos) << pack.err;
  EXPECT_LT(pack.err.find("one.txt"), pack.err.find("two.txt"));
  EXPECT_LT(pack.err.find("two.txt"), pack.err.find("three.txt"));

  std::filesystem::remove(Path("one.txt"));
  std::filesystem::remove(Path("three.txt"));
  Write("two.txt.qz", "not a container");
  const QzRun unpack = Qz({"unpack", "--multiple", "one.txt.qz", "two.txt.qz", "three.txt.qz"});
  EXPECT_EQ(unpack.status, 1);
  EXPECT_EQ(Read("one.txt"), Text(1000));
  EXPECT_EQ(Read("three.txt"), Text(3000));
  EXPECT_FALSE(Exists("two.txt"));
  EXPECT_NE(unpack.err.find("qz: two.txt.qz: not a QZ container"), std::string::npos)
      << unpack.err;

  const QzRun allGood = Qz({"unpack", "-mf", "one.txt.qz", "three.txt.qz"});
  EXPECT_EQ(allGood.status, 0) << allGood.err;
}

// -f does the work although the destination is as new as its original, and replaces it whole,
// with its permission bits; without -f (or with -u) the destination is left alone.
TEST_F(QzTest, ForceRedoesAnUpToDateDestination) {
  Write("a.txt", Text(20000));
  SetModified("a.txt", kSourceTime);
  ASSERT_EQ(Qz({"pack", "a.txt"}).status, 0);
  const std::string container = Read("a.txt.qz");
  // A destination newer than the source, holding something else.
  Write("a.txt.qz", "something else");
  SetModified("a.txt.qz", kSourceTime + 100);
  std::filesystem::permissions(Path("a.txt.qz"), std::filesystem::perms(0604));
  std::filesystem::permissions(Path("a.txt"), std::filesystem::perms(0640));
  EXPECT_EQ(Qz({"pack", "a.txt"}).status, 1);
  EXPECT_EQ(Qz({"pack", "-u", "a.txt"}).status, 0);
  EXPECT_EQ(Read("a.txt.qz"), "something else");

  const QzRun forced = Qz({"pack", "-f", "a.txt"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_NE(forced.err.find("packed a.txt into a.txt.qz"), std::string::npos) << forced.err;
  EXPECT_EQ(Read("a.txt.qz"), container);
  EXPECT_EQ(Modified("a.txt.qz"), kSourceTime);
  // The source's bits, as a container made anew takes them, not those of the file replaced.
  EXPECT_EQ(std::filesystem::status(Path("a.txt.qz")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));

  Write("a.txt", "restore me over this");
  SetModified("a.txt", kSourceTime + 100);
  EXPECT_EQ(Qz({"unpack", "a.txt.qz"}).status, 1);
  EXPECT_EQ(Qz({"unpack", "-u", "a.txt.qz"}).status, 0);
  EXPECT_EQ(Read("a.txt"), "restore me over this");
  const QzRun restored = Qz({"unpack", "--force", "a.txt.qz"});
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(Read("a.txt"), Text(20000));
  EXPECT_EQ(Modified("a.txt"), kSourceTime);
  // Nothing of qz's own is left.
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "a.txt.qz"}));
}

// A forced command that fails leaves the destination as it was.
TEST_F(QzTest, AFailedForcedRestoreKeepsTheDestination) {
  Write("a.txt", Text(20000));
  ASSERT_EQ(Qz({"pack", "a.txt"}).status, 0);
  std::string container = Read("a.txt.qz");
  // Flips one bit and leaves the length alone, so the damage can only be found by working through
  // the data.
  container[200] ^= 0x10;  // in the first payload
  Write("a.txt.qz", container);
  Write("a.txt", "keep me");
  // Newer than the recorded date, so without -f this would end as nothing to do with status 0. The
  // status of 1 below therefore shows that the restore was really tried.
  SetModified("a.txt", time(nullptr) + 1000);
  const QzRun forced = Qz({"unpack", "-f", "a.txt.qz"});
  EXPECT_EQ(forced.status, 1);
  EXPECT_NE(forced.err.find("a.txt.qz"), std::string::npos) << forced.err;
  // The fault comes to light only while restoring, so the old contents survive only if the
  // destination is not touched before the new ones are complete.
  EXPECT_EQ(Read("a.txt"), "keep me");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "a.txt.qz"}));
}

TEST_F(QzTest, KeepIsAccepted) {
  Write("a.txt", Text(1000));
  const QzRun pack = Qz({"pack", "-k", "a.txt"});
  EXPECT_EQ(pack.status, 0) << pack.err;
  EXPECT_TRUE(Exists("a.txt"));
  EXPECT_TRUE(Exists("a.txt.qz"));
  EXPECT_EQ(Qz({"--keep", "-d", "a.txt.qz", "-o", "b.txt"}).status, 0);
  EXPECT_EQ(Read("b.txt"), Text(1000));
}

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  // 0 or 64 in the table below: wrong usage has a status of its own, apart from the 1 of work that
  // failed.
  int status;
  const char* says;  // a part of what is printed (standard output for 0, else standard error)
};

class QzUsage : public QzTest, public ::testing::WithParamInterface<UsageCase> {};

// No file is created for any case. The names a, b and c do not exist, yet the complaint is about
// usage, so the arguments are judged before any file is looked for.
TEST_P(QzUsage, ExitsWithItsStatus) {
  const QzRun run = Qz(GetParam().arguments);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  if (GetParam().status == 0) {
    EXPECT_NE(run.out.find(GetParam().says), std::string::npos) << run.out;
  } else {
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Try 'qz --help'."), std::string::npos) << run.err;
  }
}

const UsageCase kUsageCases[] = {
    {"Help", {"--help"}, 0, "Usage: qz [OPTION]... [FILE]..."},
    {"HelpListsEveryOption", {"-h"}, 0, "--json"},
    {"HelpAfterACommand", {"pack", "--help"}, 0, "qz -t FILE.qz"},
    {"Version", {"--version"}, 0, "qz 1."},
    {"ShortVersion", {"-V"}, 0, "qz 1."},
    {"NameForAFile", {"--name", "x", "a"}, 64,
     "option '--name' names what the container of standard input records"},
    {"NameForUnpack", {"-d", "--name", "x"}, 64, "option '--name' goes with pack only"},
    {"NameWithADirectory", {"--name", "dir/x", "-"}, 64, "without a directory"},
    {"EmptyName", {"--name=", "-"}, 64, "without a directory"},
    {"NameWithoutAValue", {"-", "--name"}, 64, "option '--name' takes a file name"},
    {"UnknownShortOption", {"pack", "-x", "a"}, 64, "unknown option '-x'"},
    {"UnknownJoinedOption", {"pack", "-cfy", "a"}, 64, "unknown option '-y'"},
    {"UnknownLongOption", {"pack", "--squeeze", "a"}, 64, "unknown option '--squeeze'"},
    {"OutputWithTwoNames", {"a", "b", "-o", "c"}, 64, "option '-o' names the destination of one"},
    {"OutputWithRecursion", {"-r", "--output", "c", "dir"}, 64, "and no '-r'"},
    {"OutputWithoutAName", {"a", "-o"}, 64, "option '-o' takes a file name"},
    {"OutputAndStdout", {"-c", "-o", "x", "a"}, 64, "'-o' and '-c' do not go together"},
    {"ForceAndUpdate", {"-f", "-u", "a"}, 64, "'-f' and '-u' do not go together"},
    {"StdoutPackingSeveral", {"pack", "--stdout", "a", "b"}, 64, "option '--stdout'"},
    {"InfoWithoutAName", {"info"}, 64, "info takes at least one FILE"},
    {"JsonForPack", {"pack", "--json", "a"}, 64, "option '--json' goes with info only"},
    {"StrictForInfo", {"info", "--strict", "a"}, 64, "option '--strict' goes with test only"},
    {"HelpListsStrict", {"--help"}, 0, "--strict"},
    {"StdoutForTest", {"test", "-c", "a"}, 64, "option '-c' goes with pack and unpack only"},
    {"ForceForInfo", {"info", "--force", "a"}, 64, "option '--force'"},
    {"OutputForTest", {"-t", "-o", "x", "a"}, 64, "option '-o' goes with pack and unpack only"},
    {"TwoCommands", {"pack", "-d", "a"}, 64, "'-d': a second command after 'pack'"},
    {"InfoOfStandardInput", {"info", "-"}, 64, "info reads a file, not standard input"},
    {"StandardInputTwice", {"-d", "-", "-"}, 64, "standard input ('-') can be read only once"},
};

INSTANTIATE_TEST_SUITE_P(Cases, QzUsage, ::testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
