// The command entry: the tokenizer as one table of cases, and RunCommand's work blocks and
// both commands end to end against real files on a drive in a temporary directory.
#include "shell/command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/slot_table.h"
#include "platform/kernel/kernel.h"
#include "tests/files/temp_drives.h"
#include "tests/program/program_boxes.h"

namespace {

using qorwin::IDCANCEL;
using qorwin::IDRETRY;
using qorwin::testing::LiveGlobalBlocks;
using qorwin::testing::UserEventKind;
using tarvolk::IDM_COMPRESS;
using tarvolk::IDM_RESTORE;
using tarvolk::NextToken;
using tarvolk::RunCommand;

// ---------------------------------------------------------------------------------------------
// NextToken

constexpr const char* kNone = nullptr;

// An empty string and kNone are different results here: the first is a token of no characters, the
// second means that the text is used up.
struct TokenCase {
  const char* name;
  const char* text;
  const char* first;   // kNone: no token
  const char* second;
  const char* third;
};

// A comma that directly follows an unquoted name is consumed with it, so "A,,B" gives A, then an
// empty token for the second comma, then B, while "A," ends after A. A quote opens a quoted token
// only at its start; inside a name, as in A"B, it is an ordinary character.
const TokenCase kTokenCases[] = {
    {"TwoNames", "A.TXT B.QZ", "A.TXT", "B.QZ", kNone},
    {"Tab", "A.TXT\tB.QZ", "A.TXT", "B.QZ", kNone},
    {"Comma", "A.TXT,B.QZ", "A.TXT", "B.QZ", kNone},
    {"LeadingBlanksAndTabs", " \t \tA.TXT B.QZ", "A.TXT", "B.QZ", kNone},
    {"BlanksBetween", "A.TXT  \t B.QZ", "A.TXT", "B.QZ", kNone},
    {"QuotedWithBlanks", "\"MY FILE.TXT\" B.QZ", "MY FILE.TXT", "B.QZ", kNone},
    {"QuotedHoldsCommasAndTabs", "\"a,b\tc\" d", "a,b\tc", "d", kNone},
    // The comma after a closing quote is not consumed with it, so it yields an empty token.
    {"QuotedThenComma", "\"A B\",C", "A B", "", "C"},
    // The blank ends the first token; the comma then yields the empty token.
    {"BlankThenComma", "A ,B", "A", "", "B"},
    {"TwoCommas", "A,,B", "A", "", "B"},
    {"LeadingComma", ",A", "", "A", kNone},
    {"UnclosedQuoteRunsToTheEnd", "\"A B, C", "A B, C", kNone, kNone},
    {"EmptyQuotes", "\"\" B", "", "B", kNone},
    {"QuoteInsideAName", "A\"B C", "A\"B", "C", kNone},
    {"QuoteGluedToAQuotedName", "\"A\"B", "A", "B", kNone},
    {"ThirdToken", "A B C D", "A", "B", "C"},
    {"OneName", "A.TXT", "A.TXT", kNone, kNone},
    {"TrailingBlank", "A.TXT ", "A.TXT", kNone, kNone},
    {"TrailingComma", "A,", "A", kNone, kNone},
    {"Empty", "", kNone, kNone, kNone},
    {"BlanksAndTabsOnly", " \t  ", kNone, kNone, kNone},
    {"LineFeedIsPartOfAName", "A\nB C", "A\nB", "C", kNone},
    // Double-byte names: ソ is 0x83 0x5C, a trail byte that is a backslash.
    {"DoubleByteNames", "\x83\x5C.TXT \"\x83\x5C \x83\x74\"", "\x83\x5C.TXT", "\x83\x5C \x83\x74",
     kNone},
    // A lead byte just before the end is one character; the scan stops at the zero.
    {"LeadByteAtTheEnd", "A \x82", "A", "\x82", kNone},
    {"QuotedLeadByteAtTheEnd", "\"\x82", "\x82", kNone, kNone},
};

class NextTokenSplits : public ::testing::TestWithParam<TokenCase> {};

// Copies of the results, since each call overwrites the last one.
std::vector<std::string> Tokens(const char* text) {
  std::vector<std::string> tokens;
  // Mode 0 starts at the beginning of the text, and mode 1 in the loop goes on from where the last
  // call stopped.
  const char* token = NextToken(text, 0);
  for (int i = 0; i < 3; ++i) {
    // The copy is made before the next call, which overwrites the buffer. Each pass also fetches
    // one token ahead, so four calls are made in total: for "A B C D" the D is fetched and
    // dropped.
    tokens.push_back(token == nullptr ? "<none>" : token);
    token = NextToken(text, 1);
  }
  return tokens;
}

TEST_P(NextTokenSplits, GivesTheTokensAsWritten) {
  const TokenCase& tokens = GetParam();
  // The text sits at the very end of its own allocation, so that a read past its zero is
  // caught by the address sanitizer.
  size_t size = std::strlen(tokens.text) + 1;
  std::vector<char> text(tokens.text, tokens.text + size);
  std::vector<std::string> expected = {tokens.first ? tokens.first : "<none>",
                                       tokens.second ? tokens.second : "<none>",
                                       tokens.third ? tokens.third : "<none>"};
  EXPECT_EQ(Tokens(text.data()), expected);
  // With no third token, the third and fourth calls inside Tokens have already met the end, so
  // this further call checks that the scan does not start over.
  if (tokens.third == kNone) {
    EXPECT_EQ(NextToken(text.data(), 1), nullptr) << "only null comes once the text is used up";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, NextTokenSplits, ::testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Mode 1 is the one that continues. The modes 0, 2 and -1 go back to the first token and also
// reset the position, which is why mode 1 gives B again after -1.
TEST(NextToken, AnyModeButOneStartsAgain) {
  const char* text = "A B C";
  EXPECT_STREQ(NextToken(text, 0), "A");
  EXPECT_STREQ(NextToken(text, 1), "B");
  EXPECT_STREQ(NextToken(text, 2), "A");
  EXPECT_STREQ(NextToken(text, -1), "A");
  EXPECT_STREQ(NextToken(text, 1), "B");
  // A new text begun with mode 0 replaces the earlier one, though that was left in the middle.
  const char* other = "X Y";
  EXPECT_STREQ(NextToken(other, 0), "X");
  EXPECT_STREQ(NextToken(other, 1), "Y");
  EXPECT_EQ(NextToken(other, 1), nullptr);
  EXPECT_EQ(NextToken(other, 1), nullptr) << "the end stays the end";
}

// Both calls return the same address, so a caller that needs two tokens at once must copy the
// first before asking for the second.
TEST(NextToken, ResultBufferIsReusedByEachCall) {
  const char* text = "FIRST SECOND";
  char* first = NextToken(text, 0);
  char* second = NextToken(text, 1);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "SECOND");
}

// The kept field is the part of the token that must come back after the cut.
struct LongTokenCase {
  const char* name;
  std::string token;
  std::string kept;
};

// The limit is 255 bytes plus the zero. In the last case 254 letters leave room for one more byte,
// and the next character needs two, so the result stops at 254 instead of ending in half a
// character.
const LongTokenCase kLongTokenCases[] = {
    {"FitsWhole", std::string(255, 'a'), std::string(255, 'a')},
    {"CutAt255", std::string(300, 'b'), std::string(255, 'b')},
    // A double-byte character that would straddle the limit is left out whole.
    {"CutBeforeADoubleByteCharacter", std::string(254, 'c') + "\x82\xA0" + "cc",
     std::string(254, 'c')},
};

class LongTokens : public ::testing::TestWithParam<LongTokenCase> {};

// The part of a long token that does not fit is skipped, not handed out as the next token: after
// 300 letters the following call gives NEXT and not the remaining 45.
TEST_P(LongTokens, AreCutToTheBufferAndTheScanGoesOn) {
  const LongTokenCase& tokens = GetParam();
  // Bare and quoted tokens are both tried, since they end at different characters, yet the same
  // cut must apply to them.
  for (const char* quote : {"", "\""}) {
    std::string text = quote + tokens.token + quote + " NEXT";
    EXPECT_EQ(std::string(NextToken(text.c_str(), 0)), tokens.kept) << "quote " << quote;
    EXPECT_STREQ(NextToken(text.c_str(), 1), "NEXT");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LongTokens, ::testing::ValuesIn(kLongTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// RunCommand

class CommandEntry : public tarvolk_test::TempDrives {
 protected:
  void SetUp() override {
    TempDrives::SetUp();
    program_.Start();
    // A fatal assertion inside Start leaves only that function, so the set-up has to stop here by
    // itself.
    if (HasFatalFailure()) return;
    window_ = program_.window();
    tarvolk::InitSlotTable();
    // The counts are taken after the program and the slot table are set up, so what those hold is
    // not mistaken for a leak of the command.
    liveBlocks_ = LiveGlobalBlocks();
    openFiles_ = qorwin::testing::OpenFileHandles();
  }

  void TearDown() override {
    // Refusals that a test armed but did not use up are cancelled first, so that they do not hit
    // the clean-up or the next test.
    qorwin::testing::RefuseNextGlobalAllocs(0);
    qorwin::testing::RefuseNextGlobalLocks(0);
    // These checks come before CloseAllSlots and Stop, which could release what the command left
    // behind and so hide a leak. Tests that only check the result rely on them to prove that the
    // blocks were freed.
    EXPECT_EQ(LiveGlobalBlocks(), liveBlocks_) << "a work block leaked";
    EXPECT_EQ(qorwin::testing::OpenFileHandles(), openFiles_) << "a file was left open";
    tarvolk::CloseAllSlots();
    program_.Stop();
    TempDrives::TearDown();
  }

  static const std::vector<qorwin::testing::UserEvent>& Events() {
    return tarvolk_test::ProgramWindow::Events();
  }

  // The events are `prompts` memory prompts, each a beep and then its box.
  void ExpectMemoryPrompts(size_t prompts) {
    const auto& events = Events();
    // This must be fatal, because the loop reads the events in pairs and would run past the end of
    // a shorter list.
    ASSERT_EQ(events.size(), 2 * prompts);
    for (size_t i = 0; i < events.size(); i += 2) {
      EXPECT_EQ(events[i].kind, UserEventKind::Beep);
      EXPECT_EQ(events[i + 1].kind, UserEventKind::Box);
      EXPECT_EQ(events[i + 1].style, 0x25);
      EXPECT_EQ(events[i + 1].owner, window_);
    }
  }

  // True when the next allocation is still going to be refused: nobody asked since.
  static bool RefusalStillPending() {
    // The probe uses up a pending refusal, so the answer holds for one call only. When the probe
    // succeeds the block is freed again, which keeps the count checked in TearDown right.
    qorwin::HGLOBAL probe = qorwin::GlobalAlloc(qorwin::GMEM_MOVEABLE, 1);
    if (probe != 0) qorwin::GlobalFree(probe);
    return probe == 0;
  }

  tarvolk_test::ProgramWindow program_;
  qorwin::HWND window_ = nullptr;
  int liveBlocks_ = 0;
  int openFiles_ = 0;
};

// An unknown number gives 0, which keeps it apart from the -1 of a known command that was refused
// or failed.
TEST_F(CommandEntry, OtherCommandNumbersDoNothing) {
  WriteHostFile("c/a.txt", "data");
  // The refusal is a tripwire: if RunCommand asked for a block, it would use the refusal up and
  // the probe below would succeed.
  qorwin::testing::RefuseNextGlobalAllocs(1);
  for (qorwin::WORD command : {0, 1, 2000, 2003, 0xFFFF}) {
    EXPECT_EQ(RunCommand(window_, command, "C:\\A.TXT C:\\A.QZ"), 0) << command;
  }
  EXPECT_TRUE(RefusalStillPending()) << "a block was asked for";
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(std::filesystem::exists(Host("c/A.QZ")));
}

struct RefusedTextCase {
  const char* name;
  std::string text;
};

// The long names are 3 + 143 = 146 bytes, one more than the longest name taken. The 400 letters of
// the last case are cut to 255 by NextToken, which is still too long, so the cut name must not be
// used as if it were whole.
const RefusedTextCase kRefusedTextCases[] = {
    {"Empty", ""},
    {"BlanksOnly", "  \t "},
    {"OneName", "C:\\A.TXT"},
    {"OneQuotedName", "\"C:\\A.TXT\"  "},
    {"FirstNameTooLong", "C:\\" + std::string(143, 'L') + " C:\\A.QZ"},
    {"SecondNameTooLong", "C:\\A.TXT C:\\" + std::string(143, 'L')},
    {"SecondNameCutAtTheBuffer", "C:\\A.TXT \"" + std::string(400, 'L') + "\""},
};

class RefusedTexts : public CommandEntry, public ::testing::WithParamInterface<RefusedTextCase> {};

TEST_P(RefusedTexts, GiveMinusOneAndTouchNothing) {
  WriteHostFile("c/a.txt", "data");
  // One refusal serves both commands: it is still pending at the end only if neither of them asked
  // for a block.
  qorwin::testing::RefuseNextGlobalAllocs(1);
  for (qorwin::WORD command : {IDM_COMPRESS, IDM_RESTORE}) {
    EXPECT_EQ(RunCommand(window_, command, GetParam().text.c_str()), -1);
  }
  EXPECT_TRUE(RefusalStillPending()) << "a block was asked for";
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(ReadHostFile("c/a.txt"), "data");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("c")),
                          std::filesystem::directory_iterator()),
            2) << "only a.txt and the Windows directory";
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedTexts, ::testing::ValuesIn(kRefusedTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EmptyNamesCase {
  const char* name;
  const char* text;
};

// Each text yields two tokens, so it passes the test for missing names although the first name is
// empty. In the third one, the comma after the closing quote makes the second empty token.
const EmptyNamesCase kEmptyNamesCases[] = {
    {"TwoEmptyQuotes", "\"\" \"\""},
    {"TwoCommas", ",,"},
    {"EmptyQuotesThenComma", "\"\","},
    {"EmptySourceAndAName", "\"\" C:\\A.QZ"},
};

class EmptySourceName : public CommandEntry,
                        public ::testing::WithParamInterface<EmptyNamesCase> {};

// An empty name names no file: the operation cannot find its source and says so, rather than
// answering that there was nothing to do.
TEST_P(EmptySourceName, GivesMinusOneWithTheNotFoundMessage) {
  WriteHostFile("c/a.txt", "data");
  // The two blanks in a row are those that stood around %s in the message, with the empty name put
  // in between.
  const auto notFound = qorwin::Cp932FromUtf8("ファイル  が見つからないわ。\rあたしは、かなしい...");
  ASSERT_TRUE(notFound.has_value());
  for (qorwin::WORD command : {IDM_COMPRESS, IDM_RESTORE}) {
    // Events pile up across calls, and each command is expected to leave exactly two, read by
    // index below.
    qorwin::testing::ClearUserEvents();
    EXPECT_EQ(RunCommand(window_, command, GetParam().text), -1) << command;
    ASSERT_EQ(Events().size(), 2u) << command;
    EXPECT_EQ(Events()[0].kind, UserEventKind::Beep);
    EXPECT_EQ(Events()[1].kind, UserEventKind::Box);
    EXPECT_EQ(Events()[1].text, *notFound) << command;
    EXPECT_EQ(Events()[1].style, 0x30u);
  }
  EXPECT_EQ(ReadHostFile("c/a.txt"), "data");
  EXPECT_FALSE(std::filesystem::exists(Host("c/A.QZ")));
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptySourceName, ::testing::ValuesIn(kEmptyNamesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandEntry, NullTextIsRefused) {
  EXPECT_EQ(RunCommand(window_, IDM_COMPRESS, nullptr), -1);
  EXPECT_TRUE(Events().empty());
}

TEST_F(CommandEntry, FirstBlockRefusedAndCancelledAsksForNoSecond) {
  WriteHostFile("c/a.txt", "data");
  // The first refusal is spent on the first block, and the second must still be pending after
  // Cancel, which shows that no other allocation was tried.
  qorwin::testing::RefuseNextGlobalAllocs(2);
  qorwin::testing::ScriptBoxAnswers({IDCANCEL});
  EXPECT_EQ(RunCommand(window_, IDM_COMPRESS, "C:\\A.TXT C:\\A.QZ"), -1);
  ExpectMemoryPrompts(1);
  EXPECT_TRUE(RefusalStillPending()) << "a second block was asked for";
  EXPECT_FALSE(std::filesystem::exists(Host("c/A.QZ")));
}

// Here the block is allocated and only its lock fails. That it is freed after Cancel is proved by
// the block count in TearDown.
TEST_F(CommandEntry, FirstBlockNotLockedIsFreed) {
  WriteHostFile("c/a.txt", "data");
  qorwin::testing::RefuseNextGlobalLocks(1);
  qorwin::testing::ScriptBoxAnswers({IDCANCEL});
  EXPECT_EQ(RunCommand(window_, IDM_COMPRESS, "C:\\A.TXT C:\\A.QZ"), -1);
  ExpectMemoryPrompts(1);
  EXPECT_FALSE(std::filesystem::exists(Host("c/A.QZ")));
}

// Takes every block handle but one, so that the next allocation succeeds and the one after
// it finds no handle. Give(n) hands back n of them; the destructor frees them all.
class HandleShortage {
 public:
  // Blocks of size 0 are taken until the allocation fails, so that it is the handles that run out.
  // RefuseNextGlobalAllocs could not do this job, because it would hit the first block and not the
  // second.
  HandleShortage() {
    for (;;) {
      qorwin::HGLOBAL block = qorwin::GlobalAlloc(qorwin::GMEM_MOVEABLE, 0);
      if (block == 0) break;
      taken_.push_back(block);
    }
    Give(1);
  }
  // The size is passed by value, so the count does not change while the list shrinks.
  ~HandleShortage() { Give(taken_.size()); }
  // A copy would hold the same handles and free them a second time.
  HandleShortage(const HandleShortage&) = delete;
  HandleShortage& operator=(const HandleShortage&) = delete;

  // Asking for more than is held is fine: the loop stops when the list is empty.
  void Give(size_t count) {
    for (; count > 0 && !taken_.empty(); --count) {
      qorwin::GlobalFree(taken_.back());
      taken_.pop_back();
    }
  }
  bool empty() const { return taken_.empty(); }

 private:
  std::vector<qorwin::HGLOBAL> taken_;
};

TEST_F(CommandEntry, SecondBlockRefusedFreesTheFirst) {
  WriteHostFile("c/a.qz", "data");
  int32_t result = 0;
  int blocksBefore = 0;
  int blocksAfter = 0;
  {
    HandleShortage shortage;
    ASSERT_FALSE(shortage.empty());
    // Both counts are taken while the shortage holds its blocks, since its destructor changes the
    // number. The checks wait until after the scope, when the handles are free again.
    blocksBefore = LiveGlobalBlocks();
    qorwin::testing::ScriptBoxAnswers({IDCANCEL});
    result = RunCommand(window_, IDM_RESTORE, "C:\\A.QZ C:\\B.TXT");
    blocksAfter = LiveGlobalBlocks();
  }
  EXPECT_EQ(result, -1);
  EXPECT_EQ(blocksAfter, blocksBefore) << "the first block was not freed";
  ExpectMemoryPrompts(1);
  EXPECT_FALSE(std::filesystem::exists(Host("c/B.TXT")));
}

TEST_F(CommandEntry, SecondBlockNotLockedFreesBoth) {
  WriteHostFile("c/a.txt", "data");
  int32_t result = 0;
  int blocksBefore = 0;
  int blocksAfter = 0;
  {
    HandleShortage shortage;
    ASSERT_FALSE(shortage.empty());
    blocksBefore = LiveGlobalBlocks();
    // The second allocation's prompt makes room and arms one lock refusal before Retry, so
    // the second block is had but cannot be locked; that prompt is cancelled.
    std::vector<qorwin::HWND> boxes;
    // The first block takes the one free handle and the second finds none, which raises the first
    // box. Give(1) frees a handle for the retry, the armed refusal then makes the lock fail, and
    // the second box is cancelled.
    qorwin::SetModalIdleHandler([&](qorwin::HWND box) {
      // The handler can be called again while the same box is up, so it acts once per box;
      // otherwise it would give back more handles and arm more refusals than the counts below
      // allow for.
      if (!boxes.empty() && boxes.back() == box) return;
      boxes.push_back(box);
      if (boxes.size() == 1) {
        shortage.Give(1);
        qorwin::testing::RefuseNextGlobalLocks(1);
        qorwin::SendMessage(box, qorwin::WM_COMMAND, IDRETRY, 0);
      } else {
        qorwin::SendMessage(box, qorwin::WM_COMMAND, IDCANCEL, 0);
      }
    });
    result = RunCommand(window_, IDM_COMPRESS, "C:\\A.TXT C:\\A.QZ");
    blocksAfter = LiveGlobalBlocks();
    // The handler refers to shortage and boxes by reference, so it must be removed before they go
    // out of scope.
    qorwin::ResetModalIdleHandler();
  }
  EXPECT_EQ(result, -1);
  // If blocksBefore is n, Give(1) leaves n - 1, and the command's own two blocks must add nothing
  // to that.
  EXPECT_EQ(blocksAfter, blocksBefore - 1) << "both blocks are freed (one handle was given back)";
  ExpectMemoryPrompts(2);
  EXPECT_FALSE(std::filesystem::exists(Host("c/A.QZ")));
}

// The refused allocation and the refused lock each raise one prompt, and Retry on both lets the
// command run to its normal end.
TEST_F(CommandEntry, RetriedBlocksRunTheCommand) {
  WriteHostFile("c/a.txt", std::string(1000, 'z'));
  qorwin::testing::RefuseNextGlobalAllocs(1);
  qorwin::testing::RefuseNextGlobalLocks(1);
  qorwin::testing::ScriptBoxAnswers({IDRETRY, IDRETRY});
  int32_t result = RunCommand(window_, IDM_COMPRESS, "C:\\A.TXT C:\\A.QZ");
  ExpectMemoryPrompts(2);
  // This is fatal so that a -1 never reaches the cast below, where it would become a huge unsigned
  // number.
  ASSERT_GT(result, 64);
  EXPECT_EQ(static_cast<uintmax_t>(result), std::filesystem::file_size(Host("c/A.QZ")));
}

// Bytes that compress well, followed by noise, across more than one 65520-byte piece.
std::string SampleData() {
  // 50000 bytes of a 14-character phrase and 40000 of noise make 90000, so the first piece ends
  // 15520 bytes into the noise and the second holds the remaining 24480.
  std::string data;
  for (int i = 0; i < 50000; ++i) data += "Tarvolk packs "[i % 14];
  // The fixed seed gives the same bytes on every run. The top byte of the state is used because
  // the low bits of such a generator repeat after a short period.
  uint32_t state = 12345;
  for (int i = 0; i < 40000; ++i) {
    state = state * 1103515245 + 12345;
    data.push_back(static_cast<char>(state >> 24));
  }
  return data;
}

TEST_F(CommandEntry, CompressThenRestoreEndToEnd) {
  std::string data = SampleData();
  WriteHostFile("c/work/my file.bin", data);

  // The source exists here, so the failure comes from the empty second name alone. Its events are
  // cleared afterwards, because the end of the test expects none.
  int32_t packed = RunCommand(window_, IDM_COMPRESS, "\"C:\\WORK\\MY FILE.BIN\",C:\\WORK\\MY.QZ");
  EXPECT_EQ(packed, -1) << "the comma after the quote leaves an empty destination";
  qorwin::testing::ClearUserEvents();

  // The leading blank is skipped and the third token has no effect on the command.
  packed = RunCommand(window_, IDM_COMPRESS, " \"C:\\WORK\\MY FILE.BIN\" C:\\WORK\\MY.QZ extra");
  ASSERT_GT(packed, 64);
  EXPECT_EQ(static_cast<uintmax_t>(packed), std::filesystem::file_size(Host("c/work/MY.QZ")));
  EXPECT_LT(static_cast<size_t>(packed), data.size());

  // A tab separates the names this time, and the result of a restore is the size of the restored
  // file, here 90000.
  int32_t restored = RunCommand(window_, IDM_RESTORE, "C:\\WORK\\MY.QZ\tC:\\WORK\\BACK.BIN");
  EXPECT_EQ(restored, static_cast<int32_t>(data.size()));
  EXPECT_EQ(ReadHostFile("c/work/BACK.BIN"), data);
  EXPECT_TRUE(Events().empty()) << "a box: " << (Events().empty() ? "" : Events()[0].text);
}

// "C:\.\.\ ... \FILE": a name of `length` bytes for the file C:\FILE, whose full path stays
// short enough for the platform's open-file record. Empty when the lengths do not pair up.
std::string PaddedName(const std::string& file, size_t length) {
  std::string name = "C:\\";
  while (name.size() + file.size() < length) name += ".\\";
  name += file;
  // Padding comes in steps of two bytes. AB.TXT starts from 3 + 6 = 9 and reaches 145 after 68
  // steps, while ABC.TXT starts from 10 and can reach 146 but not 145. An overshoot gives the
  // empty name that the test asserts against.
  return name.size() == length ? name : std::string();
}

TEST_F(CommandEntry, NameOf145BytesIsTakenAndOf146Refused) {
  WriteHostFile("c/AB.TXT", "content of a long name");
  std::string source = PaddedName("AB.TXT", 145);
  std::string restored = PaddedName("ABCD.TXT", 145);
  std::string tooLong = PaddedName("ABC.TXT", 146);
  ASSERT_FALSE(source.empty() || restored.empty() || tooLong.empty());

  // The long name is tried as source and as destination, since both are measured. The check for no
  // events at the end covers these two calls as well, so the refusal shows no box.
  EXPECT_EQ(RunCommand(window_, IDM_COMPRESS, (tooLong + " C:\\L.QZ").c_str()), -1);
  EXPECT_EQ(RunCommand(window_, IDM_COMPRESS, ("C:\\AB.TXT " + tooLong).c_str()), -1);
  EXPECT_FALSE(std::filesystem::exists(Host("c/L.QZ")));
  EXPECT_FALSE(std::filesystem::exists(Host("c/ABC.TXT")));

  int32_t packed = RunCommand(window_, IDM_COMPRESS, (source + " C:\\L.QZ").c_str());
  ASSERT_GT(packed, 64);
  // The result 22 is the length of the text written to AB.TXT.
  EXPECT_EQ(RunCommand(window_, IDM_RESTORE, ("C:\\L.QZ " + restored).c_str()), 22);
  EXPECT_EQ(ReadHostFile("c/ABCD.TXT"), "content of a long name");
  EXPECT_TRUE(Events().empty());
}

// The -1 is the same as for a refused text, so the box is what shows that the operation was really
// started. TearDown checks that its blocks were freed.
TEST_F(CommandEntry, FailureInsideTheOperationIsItsResultAndFreesTheBlocks) {
  EXPECT_EQ(RunCommand(window_, IDM_RESTORE, "C:\\NONE.QZ C:\\OUT.TXT"), -1);
  ASSERT_FALSE(Events().empty()) << "the restore shows its own message";
  EXPECT_EQ(Events().back().kind, UserEventKind::Box);
}

}  // namespace
