// GetPrivateProfileString against real profile files.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "tests/platform/kernel/kernel_fixture.h"

namespace qorwin_test {
namespace {

constexpr int kNoSize = -1;  // the case's buffer is 145 bytes

struct ProfileCase {
  const char* name;
  std::string text;
  const char* section;
  const char* key;
  const char* defaultValue;
  int size;
  // Built with an explicit length, because the ending zeros are part of what is checked and a
  // plain literal would stop at the first one.
  std::string expected;  // the buffer's bytes up to the returned count, and what follows it
  // For a single value the ending zero is not counted. A list that fits counts the zero after each
  // name but not the last one: A, zero, b, b, zero is 5 of 6 bytes. A list that is cut returns the
  // size less 2, so a buffer of 5 gives 3.
  int result;
};

// Blanks are trimmed before one pair of quotes is taken off, so blanks inside the quotes stay. A
// cut keeps double-byte characters whole: with 3 bytes, "a" and a two-byte character leave room
// for 2, and just "a" is returned. Lists leave out comment lines and names that repeat an earlier
// one in another case. KeyNamedNo and the default "NO" fill the buffer with the same bytes; the
// count tells them apart, 3 for a key found and 2 for the default.
const ProfileCase kProfileCases[] = {
    {"SectionAndKeyIgnoreCase", "[Qor DefView]\nXS=100\n", "qor defview", "xs", "", kNoSize,
     std::string("100\0", 4), 3},
    {"BlanksTrimmed", "[S]\n  \tkey \t=  two  words \t\n", "S", "KEY", "", kNoSize,
     std::string("two  words\0", 11), 10},
    {"CrLfLines", "[S]\r\nK=V\r\nL=W\r\n", "S", "K", "", kNoSize, std::string("V\0", 2), 1},
    {"LastLineWithoutNewline", "[S]\nK=V", "S", "K", "", kNoSize, std::string("V\0", 2), 1},
    // The old reader took a value's enclosing double quotes away, and nothing else.
    {"QuotesAroundTheValueRemoved", "[S]\nK=\"C:\\D1\"\n", "S", "K", "", kNoSize,
     std::string("C:\\D1\0", 6), 5},
    {"QuotesInsideTheBlanksRemoved", "[S]\nK = \" two words \" \n", "S", "K", "", kNoSize,
     std::string(" two words \0", 12), 11},
    {"TwoQuotesGiveAnEmptyValue", "[S]\nK=\"\"\n", "S", "K", "dflt", kNoSize,
     std::string("\0", 1), 0},
    {"OneQuoteAloneStays", "[S]\nK=\"\n", "S", "K", "", kNoSize, std::string("\"\0", 2), 1},
    {"OpeningQuoteOnlyStays", "[S]\nK=\"C:\\D1\n", "S", "K", "", kNoSize,
     std::string("\"C:\\D1\0", 7), 6},
    {"QuotesInsideTheValueStay", "[S]\nK=a \"b\" c\n", "S", "K", "", kNoSize,
     std::string("a \"b\" c\0", 8), 7},
    {"OnlyOnePairRemoved", "[S]\nK=\"\"x\"\"\n", "S", "K", "", kNoSize,
     std::string("\"x\"\0", 4), 3},
    {"UnquotedValueAsItIs", "[S]\nK=C:\\D1\n", "S", "K", "", kNoSize,
     std::string("C:\\D1\0", 6), 5},
    {"QuotedValueCutToTheBuffer", "[S]\nK=\"abcdef\"\n", "S", "K", "", 4,
     std::string("abc\0", 4), 3},
    {"DefaultKeepsItsQuotes", "", "S", "K", "\"d\"", kNoSize, std::string("\"d\"\0", 4), 3},
    {"ValueKeepsEqualsSigns", "[S]\nK=a=b\n", "S", "K", "", kNoSize, std::string("a=b\0", 4), 3},
    {"CommentLineSkipped", "[S]\n;K=hidden\n  ; K=hidden too\nK=shown\n", "S", "K", "", kNoSize,
     std::string("shown\0", 6), 5},
    {"CommentedKeyGivesDefault", "[S]\n;K=hidden\n", "S", "K", "dflt", kNoSize,
     std::string("dflt\0", 5), 4},
    {"EmptyValueIsNotTheDefault", "[S]\nK=\n", "S", "K", "dflt", kNoSize, std::string("\0", 1), 0},
    {"MissingKey", "[S]\nK=V\n", "S", "OTHER", "dflt", kNoSize, std::string("dflt\0", 5), 4},
    {"MissingSection", "[S]\nK=V\n", "T", "K", "dflt", kNoSize, std::string("dflt\0", 5), 4},
    {"NullDefaultIsEmpty", "[S]\n", "S", "K", nullptr, kNoSize, std::string("\0", 1), 0},
    {"KeysBeforeAnySectionIgnored", "K=V\n[S]\n", "S", "K", "dflt", kNoSize,
     std::string("dflt\0", 5), 4},
    {"LineWithoutEqualsIgnored", "[S]\nK\nK=V\n", "S", "K", "", kNoSize, std::string("V\0", 2), 1},
    {"FirstKeyOfANameCounts", "[S]\nk=1\nK=2\n", "S", "K", "", kNoSize, std::string("1\0", 2), 1},
    {"FirstSectionOfANameCounts", "[S]\nA=1\n[s]\nB=2\n", "S", "B", "dflt", kNoSize,
     std::string("dflt\0", 5), 4},
    {"SectionNameTrimmed", "[ S ]\nK=V\n", "S", "K", "", kNoSize, std::string("V\0", 2), 1},
    {"SectionWithoutClosingBracket", "[S\nK=V\n", "S", "K", "", kNoSize, std::string("V\0", 2), 1},
    // ミ is 0x83 0x5D: its trail byte is the closing bracket.
    {"BracketTrailByteInSectionName", "[\x83\x5d]\nK=V\n", "\x83\x5d", "K", "", kNoSize,
     std::string("V\0", 2), 1},
    // ア (0x83 0x41) and ヂ (0x83 0x61) differ only in a trail byte's case.
    {"TrailBytesNotFolded", "[S]\n\x83\x41=V\n", "S", "\x83\x61", "dflt", kNoSize,
     std::string("dflt\0", 5), 4},
    {"DoubleByteKeyMatchedOnItsAsciiPart", "[S]\n\x83\x41x=V\n", "S", "\x83\x41X", "", kNoSize,
     std::string("V\0", 2), 1},
    {"ValueCutToTheBuffer", "[S]\nK=abcdef\n", "S", "K", "", 4, std::string("abc\0", 4), 3},
    {"ValueNeverCutInsideADoubleByte", "[S]\nK=a\x95\x5c\n", "S", "K", "", 3,
     std::string("a\0", 2), 1},
    {"DefaultCutToTheBuffer", "", "S", "K", "default", 4, std::string("def\0", 4), 3},
    {"BufferOfOne", "[S]\nK=V\n", "S", "K", "", 1, std::string("\0", 1), 0},
    {"KeyList", "[S]\nA=1\nbb=2\n;c=3\na=4\n", "S", nullptr, "NO", kNoSize,
     std::string("A\0bb\0\0", 6), 5},
    {"KeyListCut", "[S]\nA=1\nbb=2\nccc=3\n", "S", nullptr, "NO", 5, std::string("A\0b\0\0", 5), 3},
    {"KeyListCutAfterAWholeName", "[S]\nA=1\nb=2\nc=3\n", "S", nullptr, "NO", 5,
     std::string("A\0b\0\0", 5), 3},
    {"KeyListOfTwoBytes", "[S]\nA=1\n", "S", nullptr, "NO", 2, std::string("\0\0", 2), 0},
    {"KeyListOfEmptySectionIsTheDefault", "[Qor Directory]\n[Other]\nA=1\n", "Qor Directory",
     nullptr, "NO", kNoSize, std::string("NO\0\0", 4), 2},
    {"KeyListOfMissingSectionIsTheDefault", "[Other]\nA=1\n", "Qor Directory", nullptr, "NO",
     kNoSize, std::string("NO\0\0", 4), 2},
    {"DefaultListLeavesRoomForTheSecondZero", "", "S", nullptr, "NO", 3, std::string("N\0\0", 3), 1},
    {"KeyNamedNo", "[Qor Directory]\nNO=c:\\\n", "Qor Directory", nullptr, "NO", kNoSize,
     std::string("NO\0\0", 4), 3},
    {"SectionList", "[One]\nA=1\n[two]\n[ONE]\n", nullptr, nullptr, "", kNoSize,
     std::string("One\0two\0\0", 9), 8},
};

// Each case writes its own test.ini into a fresh C: drive, so no profile text carries over from
// another case.
class ProfileReads : public KernelFixture, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ProfileReads, AsTheOldPlatformDid) {
  const ProfileCase& c = GetParam();
  WriteHostFile("c/conf/test.ini", c.text);
  char buffer[145];
  // The filler shows which bytes the call wrote; those past the given size must still be '#' at
  // the end.
  std::memset(buffer, '#', sizeof(buffer));
  int size = c.size == kNoSize ? static_cast<int>(sizeof(buffer)) : c.size;
  int result = qorwin::GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer, size,
                                               "C:\\CONF\\TEST.INI");
  EXPECT_EQ(result, c.result);
  // The expected bytes must lie within the size passed, or the comparison below would run into the
  // filler.
  ASSERT_LE(c.expected.size(), static_cast<size_t>(size));
  // Compared by length and not as a C string, since lists have zeros between their names.
  EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected);
  // Nothing is written past the buffer's size.
  for (size_t i = static_cast<size_t>(size); i < sizeof(buffer); ++i) ASSERT_EQ(buffer[i], '#') << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileReads, ::testing::ValuesIn(kProfileCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ProfileFileTest : public KernelFixture {};

// Two files of the same name hold different values, so the result tells which was read: 7
// characters for c:\temp from the Windows directory, 5 for wrong from the root.
TEST_F(ProfileFileTest, BareNameIsInTheWindowsDirectory) {
  WriteHostFile("c/windows/QorWin.ini", "[Qor CurDir]\nDEFDIR=c:\\temp\n");
  WriteHostFile("c/QorWin.ini", "[Qor CurDir]\nDEFDIR=wrong\n");
  char buffer[145];
  EXPECT_EQ(qorwin::GetPrivateProfileString("Qor CurDir", "DEFDIR", "", buffer, 145, "qorwin.INI"), 7);
  EXPECT_STREQ(buffer, "c:\\temp");
  // With a directory the name goes through the namespace.
  EXPECT_EQ(qorwin::GetPrivateProfileString("Qor CurDir", "DEFDIR", "", buffer, 145, "\\QorWin.ini"), 5);
  EXPECT_STREQ(buffer, "wrong");
  // "C:QorWin.ini" names a drive but no directory and is taken from that drive's current
  // directory. Once that is C:\WINDOWS, the 7-character value is found again.
  ASSERT_EQ(qorwin::_chdir("C:\\WINDOWS"), 0);
  EXPECT_EQ(qorwin::GetPrivateProfileString("Qor CurDir", "DEFDIR", "", buffer, 145, "C:QorWin.ini"), 7);
}

TEST_F(ProfileFileTest, MissingOrUnreadableFilesGiveTheDefault) {
  MakeHostDirectory("c/folder.ini");
  char buffer[145];
  // In turn: a missing file, an unmapped drive, a directory, a name that cannot be converted, an
  // empty name, and a bare name missing from the Windows directory. Each returns 4, the length of
  // "dflt", just as a null name does below.
  for (const char* file : {"C:\\NONE.INI", "Q:\\X.INI", "C:\\FOLDER.INI", "C:\\\x80.INI", "", "NONE.INI"}) {
    EXPECT_EQ(qorwin::GetPrivateProfileString("S", "K", "dflt", buffer, 145, file), 4) << file;
    EXPECT_STREQ(buffer, "dflt");
  }
  EXPECT_EQ(qorwin::GetPrivateProfileString("S", "K", "dflt", buffer, 145, nullptr), 4);
  // Nothing was created by reading.
  EXPECT_FALSE(std::filesystem::exists(Host("c/NONE.INI")));
  EXPECT_FALSE(std::filesystem::exists(Host("c/windows/NONE.INI")));
}

TEST_F(ProfileFileTest, ReadingNeverWrites) {
  WriteHostFile("c/keep.ini", "[S]\nK=V\n");
  // With mode 0444 an open for writing fails for an ordinary user, but not for root, so the
  // contents and the change time are compared as well.
  chmod(Host("c/keep.ini").c_str(), 0444);
  struct stat before {};
  stat(Host("c/keep.ini").c_str(), &before);
  char buffer[145];
  EXPECT_EQ(qorwin::GetPrivateProfileString("S", "K", "", buffer, 145, "C:\\KEEP.INI"), 1);
  // Asking for a key that is not there must not add it to the file; the empty default gives 0.
  EXPECT_EQ(qorwin::GetPrivateProfileString("S", "NEW", "", buffer, 145, "C:\\KEEP.INI"), 0);
  struct stat after {};
  stat(Host("c/keep.ini").c_str(), &after);
  EXPECT_EQ(ReadHostFile("c/keep.ini"), "[S]\nK=V\n");
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(qorwin::testing::OpenFileHandles(), 0);
}

// With size 0 there is no room even for the ending zero, so the buffer stays as it was. Size 1, in
// the table above, does get that zero.
TEST_F(ProfileFileTest, SizeZeroWritesNothing) {
  WriteHostFile("c/s.ini", "[S]\nK=V\n");
  char buffer[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(qorwin::GetPrivateProfileString("S", "K", "", buffer, 0, "C:\\S.INI"), 0);
  EXPECT_EQ(buffer[0], '#');
}

}  // namespace
}  // namespace qorwin_test
