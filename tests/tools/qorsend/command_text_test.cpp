/*
 * Checks how qorsend turns two file names into the text of a command. A table gives
 * QuoteCommandName names that need quotes, names that do not and names it must refuse. The
 * CommandTextTest cases go through BuildCommandText, which resolves host names, turns them into
 * DOS paths, quotes them where needed and joins source and destination with one blank. Those cases
 * change the current directory, and one changes the environment, so what they change is put back
 * afterwards.
 */
#include "tools/qorsend/command_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/kernel/kernel.h"

namespace qorsend {
namespace {

struct QuoteCase {
  const char* name;
  std::string dosPath;
  std::optional<std::string> token;  // nullopt: refused
};

// The limit counts the path without its quotes: "C:\" and kMaxCommandName - 3 letters make exactly
// kMaxCommandName bytes. The case with a blank gives up one letter for it and still passes, though
// its token is two bytes longer. One letter more is refused.
const QuoteCase kQuoteCases[] = {
    {"PlainName", "C:\\DATA\\A.TXT", "C:\\DATA\\A.TXT"},
    {"Blank", "C:\\MY FILES\\A.TXT", "\"C:\\MY FILES\\A.TXT\""},
    {"Comma", "C:\\A,B.TXT", "\"C:\\A,B.TXT\""},
    {"Tab", "C:\\A\tB.TXT", "\"C:\\A\tB.TXT\""},
    // The second byte of this character is 0x5C, the backslash, and needs no quoting.
    {"DoubleByteCharacter", "C:\\\x95\x5C.TXT", "C:\\\x95\x5C.TXT"},
    {"DoubleByteCharacterAndBlank", "C:\\\x93\xFA \x96\x7B.TXT", "\"C:\\\x93\xFA \x96\x7B.TXT\""},
    {"LongestName", "C:\\" + std::string(kMaxCommandName - 3, 'A'),
     "C:\\" + std::string(kMaxCommandName - 3, 'A')},
    {"LongestNameWithBlank", "C:\\ " + std::string(kMaxCommandName - 4, 'A'),
     "\"C:\\ " + std::string(kMaxCommandName - 4, 'A') + "\""},
    {"OneByteTooLong", "C:\\" + std::string(kMaxCommandName - 2, 'A'), std::nullopt},
    {"DoubleQuote", "C:\\A\"B.TXT", std::nullopt},
    {"DoubleQuoteAndBlank", "C:\\A \"B.TXT", std::nullopt},
    {"Empty", "", std::nullopt},
};

class QuotesCommandName : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuotesCommandName, SoThatTheTokenizerReadsItBack) {
  // The marker shows that a refusal leaves the output as it was.
  std::string token = "untouched";
  std::string error;
  const bool quoted = QuoteCommandName(GetParam().dosPath, &token, &error);
  // A mismatch ends the test here, since the next check would otherwise read an empty optional.
  ASSERT_EQ(quoted, GetParam().token.has_value()) << error;
  if (quoted) {
    EXPECT_EQ(token, *GetParam().token);
  } else {
    EXPECT_EQ(token, "untouched");
    EXPECT_FALSE(error.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, QuotesCommandName, testing::ValuesIn(kQuoteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs a test in a fresh directory of its own, made the current one.
class CommandTextTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/qst-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
  }
  void TearDown() override {
    // The test leaves its directory before the directory is removed.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  std::string Dos(const std::string& hostPath) {
    std::string dos;
    EXPECT_TRUE(qorwin::HostPathToDos(hostPath, &dos)) << hostPath;
    return dos;
  }

  std::string directory_;
  std::filesystem::path previous_;
};

TEST_F(CommandTextTest, RelativeNamesAreTakenFromTheCurrentDirectory) {
  std::string text;
  std::string error;
  // No directory "sub" exists here, so "sub/.." has to be resolved without finding it on disk.
  ASSERT_TRUE(BuildCommandText("a.txt", "sub/../b.qz", &text, &error)) << error;
  EXPECT_EQ(text, Dos(directory_ + "/a.txt") + " " + Dos(directory_ + "/b.qz"));
}

TEST_F(CommandTextTest, NamesWithBlanksOrCommasArriveQuoted) {
  std::string text;
  std::string error;
  ASSERT_TRUE(BuildCommandText("my file.txt", directory_ + "/a,b.qz", &text, &error)) << error;
  EXPECT_EQ(text, "\"" + Dos(directory_ + "/my file.txt") + "\" \"" +
                      Dos(directory_ + "/a,b.qz") + "\"");
}

TEST_F(CommandTextTest, PathOnNoDriveIsRefused) {
  const std::string drive = directory_ + "/drive_c";
  std::filesystem::create_directory(drive);
  ::setenv("QORWIN_DRIVES", ("c=" + drive).c_str(), 1);
  // Comes after the change of QORWIN_DRIVES, so that the paths below are mapped by the new drive
  // list.
  qorwin::testing::ResetDosNamespace();

  std::string text;
  std::string inside;
  std::string error;
  EXPECT_TRUE(BuildCommandText(drive + "/a.txt", drive + "/a.qz", &text, &error)) << error;
  // Only the destination lies outside drive C, which is enough to refuse the pair.
  EXPECT_FALSE(BuildCommandText(drive + "/a.txt", "/usr/a.qz", &inside, &error));
  EXPECT_NE(error.find("/usr/a.qz has no DOS path"), std::string::npos) << error;

  ::unsetenv("QORWIN_DRIVES");
  // Later tests in this process must not see the drive list of this one.
  qorwin::testing::ResetDosNamespace();
}

TEST_F(CommandTextTest, NameWithADoubleQuoteIsRefused) {
  std::string text;
  std::string error;
  EXPECT_FALSE(BuildCommandText("say \"hi\".txt", "b.qz", &text, &error));
  EXPECT_NE(error.find("double quote"), std::string::npos) << error;
}

}  // namespace
}  // namespace qorsend
