// Files dropped on a window: the uri lists other programs hand over, read as host paths, and
// the drop handle the window gets (its files as DOS paths, where it was dropped, its end).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/user/uri_list.h"
#include "tests/platform/user/user_test_support.h"
#include "tests/support/temp_drives.h"

namespace qorwin::user_test {
namespace {

// Checks a file drop from both ends. The table of uri lists runs through HostPathsFromUriList,
// which needs no window; the DropTest cases hand host paths to input::DropFiles, take the
// resulting WM_DROPFILES out of the queue with TakeDrop and question the HDROP it carries. An item
// that names no local file is an empty string in both halves, so it still counts as an item and
// the others keep their positions. Each DropTest starts with temporary drives, a reset user state
// and one visible window, which takes no files until DragAcceptFiles is called on it.
struct UriListCase {
  const char* name;
  std::string list;
  std::vector<std::string> paths;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const UriListCase& c, std::ostream* out) { *out << c.name; }

// A comment or an empty line adds no path, but an item that cannot be read as a local file adds an
// empty one: QueryOrFragment holds two items and expects two empty strings. Percent escapes are
// UTF-8 bytes, so %E8%A1%A8 gives 表. RawNul passes its length of 11, since the string constructor
// would otherwise stop at the NUL after 9 characters.
const UriListCase kUriLists[] = {
    {"OneFile", "file:///home/a/notes.txt\r\n", {"/home/a/notes.txt"}},
    {"TwoFilesAndNoLastLineEnd", "file:///a\r\nfile:///b", {"/a", "/b"}},
    {"LineFeedsOnly", "file:///a\nfile:///b\n", {"/a", "/b"}},
    {"CommentsAndEmptyLines", "# dragged\r\n\r\nfile:///a\r\n", {"/a"}},
    {"PercentEscapes", "file:///my%20notes%2C%E8%A1%A8.txt", {"/my notes,表.txt"}},
    {"LocalhostAndOwnHost", "file://localhost/a\r\nfile://thishost/b\r\nFILE://LocalHost/c",
     {"/a", "/b", "/c"}},
    {"OneSlash", "file:/a/b", {"/a/b"}},
    {"AnotherHost", "file://elsewhere/a", {""}},
    {"AnotherScheme", "http://example.com/a.txt", {""}},
    {"RelativePath", "file:a.txt", {""}},
    {"NoPathAfterTheHost", "file://localhost", {""}},
    {"EscapedNul", "file:///a%00b", {""}},
    {"RawNul", std::string("file:///a\0b", 11), {""}},
    {"ShortEscape", "file:///a%2", {""}},
    {"BadEscape", "file:///a%zz", {""}},
    {"QueryOrFragment", "file:///a?x\r\nfile:///b#y", {"", ""}},
    {"Empty", "", {}},
};

class UriLists : public ::testing::TestWithParam<UriListCase> {};

TEST_P(UriLists, GiveTheLocalFilesTheyName) {
  EXPECT_EQ(HostPathsFromUriList(GetParam().list, "thishost"), GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(Cases, UriLists, ::testing::ValuesIn(kUriLists),
                         [](const auto& info) { return std::string(info.param.name); });

class DropTest : public test_support::TempDrivesFixture {
 protected:
  // A failed ASSERT here keeps GoogleTest from running the test body, so the tests can rely on
  // window_. The window starts at (100, 100) and is 200 by 150, so the drop points (150, 150) and
  // (150, 160) lie inside it.
  void SetUp() override {
    TempDrivesFixture::SetUp();
    setenv("QORWIN_BOX_LOG", "0", 1);
    testing::ResetUser();
    WNDCLASS wndClass{};
    wndClass.lpfnWndProc = DefWindowProc;
    wndClass.lpszClassName = "DropTarget";
    ASSERT_NE(RegisterClass(&wndClass), 0);
    window_ = CreateWindow("DropTarget", "target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                           200, 150, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    testing::ResetUser();
    TempDrivesFixture::TearDown();
  }

  // The filter names WM_DROPFILES as both lowest and highest message, so other queued messages
  // stay where they are. The caller ends the drop with DragFinish.
  HDROP TakeDrop() {
    MSG msg{};
    EXPECT_TRUE(PeekMessage(&msg, window_, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    return DropFromWParam(msg.wParam);
  }

  HWND window_ = nullptr;
};

TEST_F(DropTest, AWindowTakesDropsOnlyWhenItAcceptsFilesAndInput) {
  EXPECT_FALSE(input::DropFiles(window_, POINT{150, 150}, {Host("c/a.txt").string()}));
  DragAcceptFiles(window_, TRUE);
  EXPECT_TRUE(input::TakesDroppedFiles(window_));
  EnableWindow(window_, FALSE);
  EXPECT_FALSE(input::DropFiles(window_, POINT{150, 150}, {Host("c/a.txt").string()}));
  EnableWindow(window_, TRUE);
  ShowWindow(window_, SW_HIDE);
  EXPECT_FALSE(input::TakesDroppedFiles(window_));
  // Shown again first, so that the refusal below comes from DragAcceptFiles alone and not from the
  // hidden window.
  ShowWindow(window_, SW_SHOWNA);
  DragAcceptFiles(window_, FALSE);
  EXPECT_FALSE(input::TakesDroppedFiles(window_));
  MSG msg{};
  // A refused drop must leave no message behind either.
  EXPECT_FALSE(PeekMessage(&msg, window_, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
}

TEST_F(DropTest, TheHandleGivesEachFileAsItsDosPathAndWhereItWasDropped) {
  WriteHostFile("c/notes.txt", "x");
  WriteHostFile("d/deep/more.txt", "x");
  WriteHostFile("outside/far.txt", "x");
  DragAcceptFiles(window_, TRUE);
  ASSERT_TRUE(input::DropFiles(window_, POINT{150, 160},
                               {Host("c/notes.txt").string(), Host("d/deep/more.txt").string(),
                                Host("outside/far.txt").string(), ""}));
  const HDROP drop = TakeDrop();
  // Index 0xFFFF asks for the number of files; the two items without a DOS path are counted too.
  EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 4);
  char buffer[146];
  // The length leaves out the closing NUL: three characters for the drive and root plus nine for
  // notes.txt make 12.
  EXPECT_EQ(DragQueryFile(drop, 0, buffer, sizeof buffer), 12u);
  EXPECT_STREQ(buffer, "C:\\notes.txt");
  // Without a buffer the call gives the length needed, so a caller allocates one byte more than
  // this.
  EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 12u);
  DragQueryFile(drop, 1, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "D:\\deep\\more.txt");
  // A file on no drive, an item that names no local file: no DOS path, but a name to show.
  EXPECT_EQ(DragQueryFile(drop, 2, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
  EXPECT_GT(DragQueryFileName(drop, 2, buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "far.txt");
  EXPECT_EQ(DragQueryFile(drop, 3, buffer, sizeof buffer), 0u);
  EXPECT_EQ(DragQueryFile(drop, 4, buffer, sizeof buffer), 0u) << "beyond the last";
  // A buffer too small takes what fits.
  char small[5];
  // Five bytes hold four characters and the closing NUL, and the result is the number copied, not
  // the full 12.
  EXPECT_EQ(DragQueryFile(drop, 0, small, sizeof small), 4u);
  EXPECT_STREQ(small, "C:\\n");
  POINT point{};
  EXPECT_TRUE(DragQueryPoint(drop, &point));
  // The drop was made in screen coordinates, but the handle gives the point relative to the
  // window's client area.
  POINT client{150, 160};
  ScreenToClient(window_, &client);
  EXPECT_EQ(point.x, client.x);
  EXPECT_EQ(point.y, client.y);
  DragFinish(drop);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u);
  DragFinish(drop);  // twice is harmless
}

TEST_F(DropTest, NamesWithoutAShiftJisFormAreShownWithQuestionMarks) {
  DragAcceptFiles(window_, TRUE);
  WriteHostFile("c/\xF0\x9F\x98\x80-\xE8\xA1\xA8.txt", "x");  // an emoji, then 表
  ASSERT_TRUE(input::DropFiles(window_, POINT{150, 150},
                               {Host("c/\xF0\x9F\x98\x80-\xE8\xA1\xA8.txt").string()}));
  const HDROP drop = TakeDrop();
  char buffer[146];
  EXPECT_EQ(DragQueryFile(drop, 0, buffer, sizeof buffer), 0u);
  DragQueryFileName(drop, 0, buffer, sizeof buffer);
  // The four bytes of the emoji become a single question mark. The second byte of 表 in Shift-JIS
  // is 0x5C, the same as a backslash, so cutting the path byte by byte after conversion would
  // split this name in the wrong place.
  EXPECT_EQ(std::string(buffer), "?-" + Cp932FromUtf8("表.txt").value());
  DragFinish(drop);
}

TEST_F(DropTest, AnotherProgramCannotSendADrop) {
  // The drop's handle is this program's own; over the channel it would name nothing.
  DragAcceptFiles(window_, TRUE);
  EXPECT_EQ(DragQueryFile(DropFromWParam(1234), 0xFFFF, nullptr, 0), 0u);
}

}  // namespace
}  // namespace qorwin::user_test
