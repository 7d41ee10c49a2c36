// qz on the command lines gzip and zstd users type, side by side with what those tools do:
// every operand a source, -o for one, -r for a directory, an existing destination kept unless
// -f or -u says otherwise (or the user says yes at the terminal), never the source itself
// through any link, an empty container restored with -f, the English and the Japanese line
// of a damaged container, and --json of a name that is not UTF-8 read by a JSON parser.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/qz/qz_process.h"

namespace {

using qz_test::Count;
using qz_test::Noise;
using qz_test::QzRun;
using qz_test::QzSetting;
using qz_test::QzTest;
using qz_test::TerminalRun;
using qz_test::TerminalSetting;
using qz_test::Text;

constexpr time_t kSourceTime = 1000000000;  // 2001-09-09, even seconds

// A run with the locale variable `variable` set to `locale`.
QzSetting InLocale(const std::string& variable, const std::string& locale) {
  QzSetting setting;
  setting.environment = {{variable, locale}};
  return setting;
}

// What a file of a case holds, by a short word:
//   "A", "B", "E"  the text A, the text B, nothing (an empty file), dated kSourceTime;
//   "QZ:A" ...     a container qz made of that text (after a command: a container that
//                  restores to it, whatever name and date it records);
//   "older", "newer"  other bytes, dated before and after kSourceTime;
//   "->NAME"       a symbolic link to NAME; "=>NAME" a hard link to NAME;
//   ""             (after a command) nothing of that name.
struct Entry {
  std::string name;
  std::string holds;
};

struct OperandCase {
  const char* name;
  std::vector<Entry> before;
  std::vector<std::string> arguments;
  int status;
  std::vector<Entry> after;
  const char* says;  // a part of standard error; null for nothing in particular
};

class QzOperands : public QzTest, public ::testing::WithParamInterface<OperandCase> {
 protected:
  void SetUp() override {
    QzTest::SetUp();
    texts_ = {{"A", Text(90000)}, {"B", Noise(70000, 9) + Text(3000)}, {"E", ""}};
    // The containers of each text, as qz packs them.
    for (const auto& [word, bytes] : texts_) {
      Write("source", bytes);
      SetModified("source", kSourceTime);
      const QzRun pack = Qz({"-c", "source"});
      ASSERT_EQ(pack.status, 0) << pack.err;
      containers_["QZ:" + word] = pack.out;
    }
    std::filesystem::remove(Path("source"));
  }

  void Make(const Entry& entry) {
    std::filesystem::create_directories(std::filesystem::path(Path(entry.name)).parent_path());
    const std::string& holds = entry.holds;
    if (holds.starts_with("->")) {
      std::filesystem::create_symlink(holds.substr(2), Path(entry.name));
      return;
    }
    if (holds.starts_with("=>")) {
      std::filesystem::create_hard_link(Path(holds.substr(2)), Path(entry.name));
      return;
    }
    time_t when = kSourceTime;
    if (holds == "older" || holds == "newer") {
      Write(entry.name, holds + " bytes\n");
      when = holds == "older" ? kSourceTime - 100000 : kSourceTime + 100000;
    } else if (holds.starts_with("QZ:")) {
      Write(entry.name, containers_.at(holds));
    } else {
      Write(entry.name, texts_.at(holds));
    }
    SetModified(entry.name, when);
  }

  void Check(const Entry& entry) {
    SCOPED_TRACE(entry.name + " holding " + (entry.holds.empty() ? "nothing" : entry.holds));
    std::error_code error;
    const auto status = std::filesystem::symlink_status(Path(entry.name), error);
    if (entry.holds.empty()) {
      EXPECT_FALSE(std::filesystem::exists(status));
      return;
    }
    ASSERT_TRUE(std::filesystem::exists(status));
    if (entry.holds.starts_with("->")) {
      EXPECT_TRUE(std::filesystem::is_symlink(status));
    } else if (entry.holds.starts_with("QZ:")) {
      const QzRun restored = Qz({"-dc", "--", entry.name});
      EXPECT_EQ(restored.status, 0) << restored.err;
      EXPECT_TRUE(restored.out == texts_.at(entry.holds.substr(3))) << "restores to other bytes";
    } else if (entry.holds == "older" || entry.holds == "newer") {
      EXPECT_EQ(Read(entry.name), entry.holds + " bytes\n");
    } else {
      EXPECT_TRUE(Read(entry.name) == texts_.at(entry.holds)) << "holds other bytes";
    }
  }

  std::map<std::string, std::string> texts_;
  std::map<std::string, std::string> containers_;
};

TEST_P(QzOperands, DoWhatGzipAndZstdUsersExpect) {
  for (const Entry& entry : GetParam().before) Make(entry);
  const QzRun run = Qz(GetParam().arguments);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  if (GetParam().says != nullptr) {
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
  }
  for (const Entry& entry : GetParam().after) Check(entry);
  // Nothing of qz's own is left anywhere.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with("~TV") || name.starts_with(".qz-")) << entry.path();
  }
}

const OperandCase kOperandCases[] = {
    // gzip FILE, zstd FILE: FILE.gz, FILE.zst.
    {"OneName", {{"a.txt", "A"}}, {"a.txt"}, 0, {{"a.txt", "A"}, {"a.txt.qz", "QZ:A"}},
     "qz: packed a.txt into a.txt.qz"},
    // gzip a b: both packed; the second name is never a destination.
    {"SeveralNames", {{"a.txt", "A"}, {"b.txt", "B"}}, {"a.txt", "b.txt"}, 0,
     {{"a.txt", "A"}, {"b.txt", "B"}, {"a.txt.qz", "QZ:A"}, {"b.txt.qz", "QZ:B"}}, nullptr},
    {"PackWordWithTwoNamesPacksBoth", {{"a.txt", "A"}, {"b.txt", "B"}},
     {"pack", "a.txt", "b.txt"}, 0,
     {{"a.txt", "A"}, {"b.txt", "B"}, {"a.txt.qz", "QZ:A"}, {"b.txt.qz", "QZ:B"}}, nullptr},
    // What was "qz pack a.txt a.qz" packs a.txt and says a.qz is not there.
    {"ASecondNameIsASource", {{"a.txt", "A"}}, {"pack", "a.txt", "a.qz"}, 1,
     {{"a.txt.qz", "QZ:A"}, {"a.qz", ""}, {"a.qz.qz", ""}}, "qz: a.qz: no such file"},
    // gzip -d a.gz b.gz: both restored, neither container touched.
    {"RestoresSeveral", {{"a.txt.qz", "QZ:A"}, {"b.txt.qz", "QZ:B"}},
     {"-d", "a.txt.qz", "b.txt.qz"}, 0,
     {{"a.txt", "A"}, {"b.txt", "B"}, {"a.txt.qz", "QZ:A"}, {"b.txt.qz", "QZ:B"}}, nullptr},
    {"UnpackWordWithTwoContainersRestoresBoth", {{"a.txt.qz", "QZ:A"}, {"b.txt.qz", "QZ:B"}},
     {"unpack", "a.txt.qz", "b.txt.qz"}, 0,
     {{"a.txt", "A"}, {"b.txt", "B"}, {"b.txt.qz", "QZ:B"}}, nullptr},
    // zstd FILE -o NAME.
    {"OutputNamesTheContainer", {{"a.txt", "A"}}, {"a.txt", "-o", "x.qz"}, 0,
     {{"x.qz", "QZ:A"}, {"a.txt.qz", ""}}, "qz: packed a.txt into x.qz"},
    // A container named without .qz that is not there, or cannot be read, is said to be so, as
    // the restore says it with -o, not taken for a file that records no name.
    {"AMissingContainerWithoutSuffix", {}, {"-d", "notes"}, 1, {{"notes", ""}},
     "qz: notes: no such file \u2014 check the name"},
    {"ADanglingLinkAsContainer", {{"c", "->nowhere"}}, {"-d", "c"}, 1, {{"nowhere", ""}},
     "qz: c: no such file \u2014 check the name"},
    {"ADeviceAsContainer", {}, {"-d", "/dev/null"}, 1, {},
     "qz: /dev/null: cannot be read (no permission, or not a regular file)"},
    {"OutputNamesTheRestoredFile", {{"a.txt.qz", "QZ:A"}}, {"-d", "-o", "x", "a.txt.qz"}, 0,
     {{"x", "A"}, {"a.txt", ""}}, nullptr},
    {"OptionsAfterTheName", {{"a.txt.qz", "QZ:A"}}, {"a.txt.qz", "-d"}, 0, {{"a.txt", "A"}},
     nullptr},
    {"DashesEndTheOptions", {{"-f", "A"}}, {"--", "-f"}, 0, {{"-f.qz", "QZ:A"}}, nullptr},
    {"KeepIsAccepted", {{"a.txt", "A"}}, {"-k", "a.txt"}, 0,
     {{"a.txt", "A"}, {"a.txt.qz", "QZ:A"}}, nullptr},
    // A failure does not stop the others; the status tells of it.
    {"AFailureDoesNotStopTheOthers", {{"b.txt", "B"}}, {"a.txt", "b.txt"}, 1,
     {{"b.txt.qz", "QZ:B"}}, "qz: a.txt: no such file"},
    // gzip and zstd refuse an existing destination without -f when nobody can be asked.
    {"AnExistingContainerIsKept", {{"a.txt", "A"}, {"a.txt.qz", "older"}}, {"a.txt"}, 1,
     {{"a.txt.qz", "older"}},
     "qz: a.txt.qz: already exists; not overwritten \u2014 -f replaces it, -u only when it is "
     "older\n"},
    {"AnExistingFileIsNotRestoredOver", {{"a.txt.qz", "QZ:A"}, {"a.txt", "older"}},
     {"-d", "a.txt.qz"}, 1, {{"a.txt", "older"}}, "qz: a.txt: already exists; not overwritten"},
    {"AnExistingOutputIsKept", {{"a.txt", "A"}, {"x.qz", "newer"}}, {"a.txt", "-o", "x.qz"}, 1,
     {{"x.qz", "newer"}}, "qz: x.qz: already exists"},
    {"ForceReplacesANewerContainer", {{"a.txt", "A"}, {"a.txt.qz", "newer"}}, {"-f", "a.txt"}, 0,
     {{"a.txt.qz", "QZ:A"}}, "qz: packed a.txt into a.txt.qz"},
    {"ForceRestoresOverANewerFile", {{"a.txt.qz", "QZ:A"}, {"a.txt", "newer"}},
     {"-df", "a.txt.qz"}, 0, {{"a.txt", "A"}}, "qz: restored a.txt from a.txt.qz"},
    // -u: the program's own rule.
    {"UpdateReplacesAnOlderContainer", {{"a.txt", "A"}, {"a.txt.qz", "older"}},
     {"-u", "a.txt"}, 0, {{"a.txt.qz", "QZ:A"}}, nullptr},
    {"UpdateKeepsANewerContainer", {{"a.txt", "A"}, {"a.txt.qz", "newer"}}, {"-u", "a.txt"}, 0,
     {{"a.txt.qz", "newer"}}, "qz: a.txt.qz is up to date (as new as a.txt); nothing to do"},
    {"UpdateRestoresOverAnOlderFile", {{"a.txt.qz", "QZ:A"}, {"a.txt", "older"}},
     {"--update", "-d", "a.txt.qz"}, 0, {{"a.txt", "A"}}, nullptr},
    {"UpdateKeepsANewerFile", {{"a.txt.qz", "QZ:A"}, {"a.txt", "newer"}}, {"-du", "a.txt.qz"}, 0,
     {{"a.txt", "newer"}}, "nothing to do"},
    // The source itself, through any link, is never the destination, even with -f.
    {"PackOverItsSourceThroughASymbolicLink", {{"a.txt", "A"}, {"a.txt.qz", "->a.txt"}},
     {"-f", "a.txt"}, 1, {{"a.txt", "A"}, {"a.txt.qz", "->a.txt"}},
     "qz: a.txt.qz: is the file to pack itself"},
    {"PackOverItsSourceThroughAHardLink", {{"a.txt", "A"}, {"h.qz", "=>a.txt"}},
     {"-f", "a.txt", "-o", "h.qz"}, 1, {{"a.txt", "A"}}, "is the file to pack itself"},
    {"PackOverItsSourceNamedAgain", {{"a.txt", "A"}}, {"-f", "a.txt", "-o", "./a.txt"}, 1,
     {{"a.txt", "A"}}, "qz: ./a.txt: is the file to pack itself"},
    {"RestoreOverItsContainerThroughASymbolicLink", {{"a.qz", "QZ:A"}, {"a", "->a.qz"}},
     {"-df", "a.qz"}, 1, {{"a.qz", "QZ:A"}, {"a", "->a.qz"}},
     "qz: a: is the container itself"},
    {"RestoreOverItsContainerNamedAgain", {{"a.qz", "QZ:A"}}, {"-df", "a.qz", "-o", "a.qz"}, 1,
     {{"a.qz", "QZ:A"}}, "is the container itself"},
    // An empty container restores an empty file, also over an existing one.
    {"AnEmptyContainerWithForce", {{"e.qz", "QZ:E"}, {"e", "newer"}}, {"-df", "e.qz"}, 0,
     {{"e", "E"}}, "qz: restored e from e.qz (0 bytes)"},
    // zstd dir: "is a directory"; zstd -r dir: every file below it.
    {"ADirectoryWithoutRecursion", {{"dir/c.txt", "A"}}, {"dir"}, 1, {{"dir/c.txt.qz", ""}},
     "qz: dir: is a directory \u2014 -r packs the files in it"},
    {"ADirectoryToTestWithoutRecursion", {{"dir/c.txt.qz", "QZ:A"}}, {"-t", "dir"}, 1, {},
     "qz: dir: is a directory \u2014 -r takes the containers in it"},
    {"ADirectoryToListWithoutRecursion", {{"dir/c.txt.qz", "QZ:A"}}, {"-l", "dir"}, 1, {},
     "qz: dir: is a directory \u2014 -r takes the containers in it"},
    {"ADirectoryToRestoreToStandardOutput", {{"dir/c.txt.qz", "QZ:A"}}, {"-dc", "dir"}, 1, {},
     "qz: dir: is a directory \u2014 -r takes the containers in it"},
    {"RecursionPacksEveryFileButContainers",
     {{"dir/c.txt", "A"}, {"dir/sub/d.txt", "B"}, {"dir/e.txt.qz", "QZ:A"},
      {"dir/link", "->c.txt"}},
     {"-r", "dir"}, 0,
     {{"dir/c.txt.qz", "QZ:A"}, {"dir/sub/d.txt.qz", "QZ:B"}, {"dir/e.txt.qz", "QZ:A"},
      {"dir/e.txt.qz.qz", ""}, {"dir/link.qz", ""}},
     nullptr},
    {"RecursionRestoresEveryContainer",
     {{"dir/c.txt.qz", "QZ:A"}, {"dir/sub/d.txt.qz", "QZ:B"}, {"dir/f.txt", "B"}}, {"-dr", "dir"},
     0, {{"dir/c.txt", "A"}, {"dir/sub/d.txt", "B"}, {"dir/f.txt", "B"}, {"dir/f", ""}},
     nullptr},
    {"RecursionGoesOnAfterAFailure",
     {{"dir/c.txt", "A"}, {"dir/c.txt.qz", "newer"}, {"dir/d.txt", "B"}}, {"-r", "dir/"}, 1,
     {{"dir/c.txt.qz", "newer"}, {"dir/d.txt.qz", "QZ:B"}}, "qz: dir/c.txt.qz: already exists"},
};

INSTANTIATE_TEST_SUITE_P(Cases, QzOperands, ::testing::ValuesIn(kOperandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The order a walk takes: sorted, a directory's files before its subdirectories'.
TEST_F(QzTest, RecursionWalksInOrder) {
  for (const char* name : {"dir/b", "dir/a", "dir/sub/c", "dir/z"}) {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    Write(name, Text(100));
  }
  const QzRun run = Qz({"-r", "dir"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_LT(run.err.find("dir/a "), run.err.find("dir/b "));
  EXPECT_LT(run.err.find("dir/b "), run.err.find("dir/z "));
  EXPECT_LT(run.err.find("dir/z "), run.err.find("dir/sub/c "));
  const QzRun test = Qz({"-tr", "dir"});
  EXPECT_EQ(test.status, 0);
  EXPECT_EQ(Count(test.out, ": OK ("), 4u) << test.out;
}

// An existing destination at a terminal: the question on standard error, the answer read from
// the terminal (standard input is elsewhere), y replacing it and anything else keeping it.
struct AnswerCase {
  const char* name;
  std::vector<std::string> arguments;  // over "a.txt" and its container "a.txt.qz"
  const char* destination;             // the file asked about
  const char* answer;
  bool replaced;
};

class QzAsks : public QzTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(QzAsks, AtTheTerminal) {
  Write("a.txt", Text(50000));
  SetModified("a.txt", kSourceTime);
  ASSERT_EQ(Qz({"a.txt"}).status, 0);
  const std::string destination = GetParam().destination;
  Write(destination, "newer bytes\n");
  SetModified(destination, kSourceTime + 100000);
  TerminalSetting setting;
  setting.answer = GetParam().answer;
  const TerminalRun run = QzOnTerminal(GetParam().arguments, setting);
  EXPECT_NE(run.screen.find("qz: " + destination + " already exists; overwrite? (y/N) "),
            std::string::npos)
      << run.screen;
  if (GetParam().replaced) {
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(Read(destination), "newer bytes\n");
    EXPECT_EQ(Modified(destination), kSourceTime);
  } else {
    EXPECT_EQ(run.status, 1) << run.screen;
    EXPECT_NE(run.screen.find("qz: " + destination + ": not overwritten"), std::string::npos)
        << run.screen;
    EXPECT_EQ(Read(destination), "newer bytes\n");
  }
}

const AnswerCase kAnswerCases[] = {
    {"PackYes", {"a.txt"}, "a.txt.qz", "y\n", true},
    {"PackYesInCapitals", {"a.txt"}, "a.txt.qz", "YES\n", true},
    {"PackNo", {"a.txt"}, "a.txt.qz", "n\n", false},
    {"PackJustEnter", {"a.txt"}, "a.txt.qz", "\n", false},
    {"UnpackYes", {"-d", "a.txt.qz"}, "a.txt", "y\n", true},
    {"UnpackNo", {"-d", "a.txt.qz"}, "a.txt", "no\n", false},
};

INSTANTIATE_TEST_SUITE_P(Answers, QzAsks, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// -q asks nothing: the destination is kept with the usual line.
TEST_F(QzTest, QuietAsksNothingAtTheTerminal) {
  Write("a.txt", Text(1000));
  Write("a.txt.qz", "kept");
  const TerminalRun run = QzOnTerminal({"-q", "a.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.screen.find("overwrite?"), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("already exists; not overwritten"), std::string::npos) << run.screen;
  EXPECT_EQ(Read("a.txt.qz"), "kept");
}

TEST_F(QzTest, InAJapaneseLocaleTheQuestionIsTheProgramsOwn) {
  if (!qz_test::HasJapaneseLocale()) {
    GTEST_SKIP() << "no ja_JP.UTF-8 locale (scripts/install-deps makes it)";
  }
  Write("a.txt", Text(1000));
  Write("a.txt.qz", "kept");
  TerminalSetting setting;
  setting.answer = "n\n";
  setting.environment = {{"LANG", qz_test::kJapaneseLocale}};
  const TerminalRun run = QzOnTerminal({"a.txt"}, setting);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.screen.find("qz: ファイル a.txt.qz は既に存在しているわ。 "
                            "上書きしちゃっていいかしら？ (y/N)"),
            std::string::npos)
      << run.screen;
  EXPECT_EQ(Read("a.txt.qz"), "kept");
  // Without a terminal, the program's "already exists" with the options that would replace it.
  const QzRun piped = Qz({"a.txt"}, InLocale("LANG", qz_test::kJapaneseLocale));
  EXPECT_EQ(piped.err.rfind("qz: ファイル a.txt.qz が既に存在しているわ。 "
                            "別のファイル名を指定してね。 [-f",
                            0),
            0u)
      << piped.err;
}

// With no file: the short usage on a terminal; standard input when it is not one.
TEST_F(QzTest, WithoutAFileATerminalGetsTheShortUsage) {
  TerminalSetting setting;
  setting.inputFromTerminal = true;
  const TerminalRun run = QzOnTerminal({}, setting);
  EXPECT_EQ(run.status, 64);
  EXPECT_NE(run.screen.find("Usage: qz [OPTION]... FILE..."), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find("Try 'qz --help'"), std::string::npos) << run.screen;
  EXPECT_EQ(QzOnTerminal({"-d"}, setting).status, 64);
}

TEST_F(QzTest, WithoutAFileAPipeIsRead) {
  Write("a.txt", Text(20000));
  ASSERT_EQ(Qz({"a.txt"}).status, 0);
  QzSetting piped;
  piped.input = Read("a.txt.qz");
  const QzRun restored = Qz({"-d"}, piped);
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_TRUE(restored.out == Text(20000));
  const QzRun intoFile = Qz({"-d", "-o", "b.txt"}, piped);
  EXPECT_EQ(intoFile.status, 0) << intoFile.err;
  EXPECT_EQ(Read("b.txt"), Text(20000));
  const QzRun tested = Qz({"-t"}, piped);
  EXPECT_EQ(tested.status, 0) << tested.err;
  EXPECT_NE(tested.out.find("stdin: OK ("), std::string::npos) << tested.out;
  // -c with a plain file, as gzip -c FILE.
  EXPECT_TRUE(Qz({"-dc", "a.txt.qz"}).out == Text(20000));
}

// A damaged container: in the C locale one English line that says what is wrong, where, and
// what to do; in a Japanese locale the program's own message.
class QzDamage : public QzTest {
 protected:
  void SetUp() override {
    QzTest::SetUp();
    Write("a.txt", Text(100000));
    ASSERT_EQ(Qz({"a.txt"}).status, 0);
    std::filesystem::remove(Path("a.txt"));
    container_ = Read("a.txt.qz");
    // The second chunk's method: after the header, the first chunk's 10 bytes and payload.
    const auto payload = static_cast<unsigned char>(container_[66]) |
                         static_cast<unsigned char>(container_[67]) << 8 |
                         static_cast<unsigned char>(container_[68]) << 16;
    second_ = 64 + 10 + static_cast<size_t>(payload);
    container_[second_] = 7;
    Write("a.txt.qz", container_);
  }
  std::string container_;
  size_t second_ = 0;
};

TEST_F(QzDamage, InTheCLocaleIsOneEnglishLineSayingWhereAndWhatToDo) {
  for (const char* threads : {"1", "4"}) {
    const QzRun run = Qz({"-d", "-j", threads, "a.txt.qz"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "qz: a.txt.qz: chunk 1 at byte " + std::to_string(second_) +
                           ": unknown method 7 \u2014 it was written by another program or "
                           "version; restore it with that\n");
    EXPECT_FALSE(Exists("a.txt"));
  }
  EXPECT_EQ(Qz({"-dc", "a.txt.qz"}).err, Qz({"-d", "a.txt.qz"}).err);
  // POSIX and a locale that is not installed are English too.
  for (const char* locale : {"POSIX", "C.UTF-8", "fr_FR.UTF-8", "ja_XX.NOPE"}) {
    const QzRun run = Qz({"-d", "a.txt.qz"}, InLocale("LANG", locale));
    EXPECT_EQ(run.err.rfind("qz: a.txt.qz: chunk 1 at byte", 0), 0u) << locale << run.err;
  }
}

TEST_F(QzDamage, InAJapaneseLocaleIsTheProgramsMessage) {
  if (!qz_test::HasJapaneseLocale()) {
    GTEST_SKIP() << "no ja_JP.UTF-8 locale (scripts/install-deps makes it)";
  }
  for (const auto& variable : {"LANG", "LC_MESSAGES", "LC_ALL"}) {
    const QzRun run = Qz({"-d", "a.txt.qz"}, InLocale(variable, qz_test::kJapaneseLocale));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "qz: 圧縮ファイル a.txt.qz は、 この Tarvolk のバージョンではサポートされてないわ。\n")
        << variable;
  }
  // -v: the program's full box log, in either language.
  const QzRun verbose = Qz({"-dv", "a.txt.qz"}, InLocale("LANG", qz_test::kJapaneseLocale));
  EXPECT_EQ(Count(verbose.err, "message box \"Tarvolk\" (exclamation, OK):"), 1u) << verbose.err;
  const QzRun english = Qz({"-dv", "a.txt.qz"});
  EXPECT_EQ(Count(english.err, "message box \"Tarvolk\" (exclamation, OK):"), 1u) << english.err;
  EXPECT_EQ(Count(english.err, "unknown method 7"), 1u) << english.err;
}

// --json is valid UTF-8 for a name that is not, and a file that cannot be read has its object:
// a JSON parser reads every line, and gets the name's bytes back.
TEST_F(QzTest, JsonOfANameThatIsNotUtf8IsReadByAJsonParser) {
  const std::string name = "h\xffn.txt";
  Write(name, Text(5000));
  ASSERT_EQ(Qz({name}).status, 0);
  const QzRun json = Qz({"-l", "--json", name + ".qz", "missing.qz"});
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(Count(json.out, "\n"), 2u) << json.out;
  EXPECT_EQ(json.out.find('\xff'), std::string::npos) << json.out;
  Write("info.json", json.out);
  const std::string check =
      "python3 -c '"
      "import json, sys\n"
      "lines = [json.loads(line) for line in open(sys.argv[1], encoding=\"utf-8\")]\n"
      "first, missing = lines\n"
      "assert first[\"file\"] == \"h\\u00ffn.txt.qz\", first\n"
      "assert first[\"fileIsUtf8\"] is False, first\n"
      "assert bytes.fromhex(first[\"fileBytes\"]) == b\"h\\xffn.txt.qz\", first\n"
      "assert first[\"verdict\"] == \"sound\", first\n"
      "assert missing[\"file\"] == \"missing.qz\" and missing[\"fileIsUtf8\"] is True, missing\n"
      "assert missing[\"verdict\"] == \"unreadable\" and missing[\"sound\"] is False, missing\n"
      "assert \"No such file\" in missing[\"error\"], missing\n"
      "' " + Path("info.json");
  EXPECT_EQ(std::system(check.c_str()), 0) << json.out;
  // The same name in a line on standard error: written out, never raw.
  const QzRun again = Qz({name});
  EXPECT_NE(again.err.find("qz: h\\xFFn.txt.qz: already exists"), std::string::npos) << again.err;
  EXPECT_EQ(again.err.find('\xff'), std::string::npos) << again.err;
}

}  // namespace
