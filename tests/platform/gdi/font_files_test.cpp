// AddFontResource over real files in the DOS namespace, and the font file parser under it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "tests/platform/gdi/font_file_bytes.h"
#include "tests/platform/gdi/temp_directory.h"

namespace {

using namespace qorwin;
using qorwin_test::FontFileBytes;

// Drive C: in a fresh temporary directory, with C:\WORK the current directory; the Windows
// directory is C:\WINDOWS.
class FontFileFixture : public ::testing::Test {
 protected:
  // Everything changed here belongs to the whole process, so the current directory and both
  // variables are saved first for TearDown to put back. The path check comes before anything else
  // because, with an empty path, "c/work" would be created relative to wherever the tests were
  // started.
  void SetUp() override {
    ASSERT_FALSE(temp_.Path().empty());
    savedCwd_ = std::filesystem::current_path();
    // The value is copied into a string at once, since the pointer from getenv may not survive the
    // later setenv. An optional that stays empty records that the variable was not set at all,
    // which differs from set but empty.
    if (const char* drives = std::getenv("QORWIN_DRIVES")) savedDrives_ = drives;
    if (const char* windir = std::getenv("QORWIN_WINDIR")) savedWindir_ = windir;
    std::filesystem::create_directories(temp_.Path() / "c" / "work");
    setenv("QORWIN_DRIVES", ("c=" + (temp_.Path() / "c").string()).c_str(), 1);
    unsetenv("QORWIN_WINDIR");
    std::filesystem::current_path(temp_.Path() / "c" / "work");
    // The resets come after the variables and the current directory are in place, so each test
    // starts with no leftovers from the one before.
    qorwin::testing::ResetDosNamespace();
    qorwin::testing::ClearAddedFontFiles();
  }
  // Restores the process in the order SetUp changed it: the test steps out of the temporary
  // directory while temp_ still exists, and the resets run last, once the old environment is back.
  void TearDown() override {
    std::filesystem::current_path(savedCwd_);
    if (savedDrives_) {
      setenv("QORWIN_DRIVES", savedDrives_->c_str(), 1);
    } else {
      unsetenv("QORWIN_DRIVES");
    }
    // No else branch is needed, as SetUp has already unset the variable and that is the state to
    // return to.
    if (savedWindir_) setenv("QORWIN_WINDIR", savedWindir_->c_str(), 1);
    qorwin::testing::ResetDosNamespace();
    qorwin::testing::ClearAddedFontFiles();
  }

  // Writes a file under drive C:'s root, e.g. "windows/QORFON.FON".
  void Write(const std::string& relative, const std::string& content) {
    temp_.Write("c/" + relative, content);
  }

  // Ignores case because DOS names do: a file given as "QorFon.fon" must match the expected
  // "C:\\WORK\\QORFON.FON" however the recorded path is spelled.
  static bool SamePath(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
  }

  qorwin_test::TempDirectory temp_;

 private:
  std::filesystem::path savedCwd_;
  std::optional<std::string> savedDrives_;
  std::optional<std::string> savedWindir_;
};

struct SearchCase {
  const char* name;
  const char* where;   // host path under drive C:, or null for no file
  const char* given;   // the name handed to AddFontResource
  const char* found;   // full DOS path recorded, or null for none
};

// A bare name is looked for in the current, Windows and system directories. The fifth case has a
// real font file in C:\FONTS but gives only its bare name, so nothing may be found, while the full
// path in the fourth case reaches the same file.
const SearchCase kSearchCases[] = {
    {"BareNameInTheCurrentDirectory", "work/QORFON.FON", "QorFon.fon", "C:\\WORK\\QORFON.FON"},
    {"BareNameInTheWindowsDirectory", "windows/QORFON.FON", "QorFon.fon",
     "C:\\WINDOWS\\QORFON.FON"},
    {"BareNameInTheSystemDirectory", "windows/system/QORFON.FON", "QORFON.FON",
     "C:\\WINDOWS\\SYSTEM\\QORFON.FON"},
    {"FullPathElsewhere", "fonts/QORFON.FON", "C:\\FONTS\\QORFON.FON", "C:\\FONTS\\QORFON.FON"},
    {"BareNameElsewhereIsNotSearched", "fonts/QORFON.FON", "QORFON.FON", nullptr},
    {"MissingFile", nullptr, "QORFON.FON", nullptr},
};

class AddFontResourceFinds : public FontFileFixture,
                             public ::testing::WithParamInterface<SearchCase> {};

// The files hold two fonts, so a result of 2 shows that AddFontResource returns the number of
// fonts and not just a success flag.
TEST_P(AddFontResourceFinds, TheFileWhereTheOldSearchLooks) {
  const SearchCase& c = GetParam();
  if (c.where != nullptr) Write(c.where, FontFileBytes(2));
  std::vector<std::string> added;
  if (c.found != nullptr) {
    EXPECT_EQ(AddFontResource(c.given), 2);
    added = qorwin::testing::AddedFontFiles();
    // A fatal check, because the next line reads added[0].
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(SamePath(added[0], c.found)) << added[0];
  } else {
    EXPECT_EQ(AddFontResource(c.given), 0);
    EXPECT_TRUE(qorwin::testing::AddedFontFiles().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AddFontResourceFinds, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two files differ in their number of fonts, so the result tells which was opened: 1 for the
// current directory, 3 for the Windows directory.
TEST_F(FontFileFixture, CurrentDirectoryComesBeforeTheWindowsDirectory) {
  Write("work/QORFON.FON", FontFileBytes(1));
  Write("windows/QORFON.FON", FontFileBytes(3));
  EXPECT_EQ(AddFontResource("QORFON.FON"), 1);
}

// Covers text without the "MZ" signature, an empty file, and a well-formed file whose resource
// table has a font directory but no font type. Each must give 0 and leave nothing in the list of
// added files.
TEST_F(FontFileFixture, FileThatIsNoFontAddsNothing) {
  Write("windows/QORFON.FON", "[fonts]\nthis is text\n");
  EXPECT_EQ(AddFontResource("QORFON.FON"), 0);
  Write("windows/EMPTY.FON", "");
  EXPECT_EQ(AddFontResource("EMPTY.FON"), 0);
  Write("windows/NOFONTS.FON", FontFileBytes(0));
  EXPECT_EQ(AddFontResource("NOFONTS.FON"), 0);
  EXPECT_TRUE(qorwin::testing::AddedFontFiles().empty());
  EXPECT_EQ(AddFontResource(""), 0);
  EXPECT_EQ(AddFontResource(nullptr), 0);
}

// The second call differs only in case and still returns 2, yet the list keeps one entry. Adding
// is not counted: one removal undoes both calls, and a second removal fails.
TEST_F(FontFileFixture, AddingTwiceRecordsOnceAndRemoveForgets) {
  Write("windows/QORFON.FON", FontFileBytes(2));
  EXPECT_EQ(AddFontResource("QORFON.FON"), 2);
  EXPECT_EQ(AddFontResource("qorfon.fon"), 2);
  EXPECT_EQ(qorwin::testing::AddedFontFiles().size(), 1u);
  EXPECT_TRUE(RemoveFontResource("QORFON.FON"));
  EXPECT_TRUE(qorwin::testing::AddedFontFiles().empty());
  EXPECT_FALSE(RemoveFontResource("QORFON.FON"));
}

TEST_F(FontFileFixture, DirectoryWithTheNameIsNoFont) {
  std::filesystem::create_directories(temp_.Path() / "c" / "windows" / "QORFON.FON");
  EXPECT_EQ(AddFontResource("QORFON.FON"), 0);
}

struct ParseCase {
  const char* name;
  std::string bytes;
  int fonts;
};

// Takes the bytes by value, so the caller's good file stays intact for the next case. The position
// must lie inside the string.
std::string Damaged(std::string bytes, size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

// Each bad case spoils one thing in a good file of three fonts, so a refusal can be traced to a
// single check. Refusal is a count of 0.
std::vector<ParseCase> ParseCases() {
  std::string good = FontFileBytes(3);
  std::string hugeCount = good;
  // The resource table starts at 0x80. Skipping the 2-byte shift, the 8-byte header of the font
  // directory type and its one 12-byte entry reaches the font type at 0x96, and its count follows
  // at 0x98.
  qorwin_test::PutWord(hugeCount, 0x80 + 2 + 8 + 12 + 2, 0xFFFF);  // the font type's count
  std::string farHeader = good;
  // The two words form one 32-bit offset, low word first: 0x7FFFFFF0, far beyond the end of the
  // file.
  qorwin_test::PutWord(farHeader, 0x3C, 0xFFF0);
  qorwin_test::PutWord(farHeader, 0x3E, 0x7FFF);
  std::string tableEndBeforeStart = good;
  // Both table offsets count from the "NE" header. The resource table starts at 0x40, so an end of
  // 0x10 lies before it.
  qorwin_test::PutWord(tableEndBeforeStart, 0x40 + 0x26, 0x10);
  // The cut at 0x3F leaves 63 bytes, one short of the complete offset field at 0x3C. The cut at
  // 0x90 keeps both headers but ends within the font directory's only entry, which runs from 0x8A
  // to 0x95.
  return {
      {"ThreeFonts", good, 3},
      {"TooShort", good.substr(0, 0x3F), 0},
      {"NoMzSignature", Damaged(good, 0, 'X'), 0},
      {"NoNeSignature", Damaged(good, 0x41, 'X'), 0},
      {"NewHeaderPastTheEnd", farHeader, 0},
      {"CountPastTheTable", hugeCount, 0},
      {"TableEndsBeforeItStarts", tableEndBeforeStart, 0},
      {"CutInsideTheTable", good.substr(0, 0x90), 0},
  };
}

class FontFileCounts : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FontFileCounts, TheFontsOrRefuses) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(CountFontFileFonts(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                               c.bytes.size()),
            c.fonts);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontFileCounts, ::testing::ValuesIn(ParseCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
