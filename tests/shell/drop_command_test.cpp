// A file dropped on the icon, against real files on drives in a temporary directory: one file
// is compressed to NAME.qz beside it, a NAME.qz restored beside it as NAME, through the
// operations and their messages; more than one file is refused with message 26, a name the
// command cannot carry with message 70, and nothing is made.
#include "shell/drop_command.h"
#include "shell/command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/slot_table.h"
#include "platform/kernel/kernel.h"
#include "tests/files/temp_drives.h"
#include "tests/program/program_boxes.h"

namespace {

namespace fs = std::filesystem;
using qorwin::testing::UserEventKind;

constexpr char kText[] = "ring tree match piece icon container literal ring tree match\r\n";

std::string Cp932(const char* utf8) { return qorwin::Cp932FromUtf8(utf8).value_or("?"); }

class DropCommand : public tarvolk_test::TempDrives {
 protected:
  void SetUp() override {
    TempDrives::SetUp();
    program_.Start();
    if (HasFatalFailure()) return;
    window_ = program_.window();
    qorwin::ShowWindow(window_, qorwin::SW_SHOWNA);
    qorwin::DragAcceptFiles(window_, qorwin::TRUE);
    tarvolk::InitSlotTable();
  }

  void TearDown() override {
    tarvolk::CloseAllSlots();
    program_.Stop();
    TempDrives::TearDown();
  }

  // Drops the host files (relative to the temporary directory; an empty name for an item that
  // names no local file) on the window and runs the drop. Gives DropCommand's result.
  int32_t Drop(const std::vector<std::string>& relatives) {
    std::vector<std::string> paths;
    for (const std::string& relative : relatives) {
      paths.push_back(relative.empty() ? std::string() : Host(relative).string());
    }
    EXPECT_TRUE(qorwin::input::DropFiles(window_, qorwin::POINT{10, 10}, paths));
    qorwin::MSG msg{};
    EXPECT_TRUE(qorwin::PeekMessage(&msg, window_, qorwin::WM_DROPFILES, qorwin::WM_DROPFILES,
                                    qorwin::PM_REMOVE));
    EXPECT_EQ(msg.message, qorwin::WM_DROPFILES);
    return tarvolk::DropCommand(window_, qorwin::DropFromWParam(msg.wParam));
  }

  // The names in host folder "c".
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Host("c"))) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // The boxes shown since the start, as their texts.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& event : tarvolk_test::ProgramWindow::Events()) {
      if (event.kind == UserEventKind::Box) texts.push_back(event.text);
    }
    return texts;
  }

  tarvolk_test::ProgramWindow program_;
  qorwin::HWND window_ = nullptr;
};

// What is dropped and what comes of it.
struct DropCase {
  const char* name;
  std::vector<std::string> files;  // made in "c" (except those named "outside/...") and dropped
  std::vector<std::string> made;   // the names "c" holds afterwards, besides the dropped ones
  const char* message;             // UTF-8 text the one box shows, null for none
};
void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

const std::string kLongName = std::string(110, 'n') + ".txt";  // C:\ and 114 bytes: 117
const std::string kTooLongForItsContainer = std::string(118, 'n') + ".txt";  // 125, 128 with .qz

const DropCase kDropCases[] = {
    {"OneFileIsCompressedBesideItself", {"c/notes.txt"}, {"notes.txt.qz"}, nullptr},
    {"ANameWithBlanksIsQuotedForTheCommand", {"c/my notes.txt"}, {"my notes.txt.qz"}, nullptr},
    {"ANameWithACommaIsQuotedForTheCommand", {"c/a,b.txt"}, {"a,b.txt.qz"}, nullptr},
    {"ANameWithADoubleQuoteAlone", {"c/a\"b.txt"}, {"a\"b.txt.qz"}, nullptr},
    {"AJapaneseName", {"c/ファイル.txt"}, {"ファイル.txt.qz"}, nullptr},
    {"ALongNameThatStillFits", {"c/" + kLongName}, {kLongName + ".qz"}, nullptr},
    {"TwoFiles", {"c/one.txt", "c/two.txt"}, {}, "お願い、ドロップファイルはひとつにして..."},
    {"ThreeFiles", {"c/one.txt", "c/two.txt", "c/three.txt"}, {},
     "お願い、ドロップファイルはひとつにして..."},
    {"AFileOnNoDrive", {"outside/notes.txt"}, {},
     "ファィル notes.txt が見つからないわ。\rちゃんとしたファイル名を指定してね。"},
    {"AnItemThatNamesNoLocalFile", {""}, {},
     "ファィル  が見つからないわ。\rちゃんとしたファイル名を指定してね。"},
    {"ANameWithoutAShiftJisForm", {"c/\xF0\x9F\x98\x80.txt"}, {},
     "ファィル ?.txt が見つからないわ。\rちゃんとしたファイル名を指定してね。"},
    {"ANameWithADoubleQuoteAndABlank", {"c/a \"b.txt"}, {},
     "ファィル a \"b.txt が見つからないわ。\rちゃんとしたファイル名を指定してね。"},
    {"AContainerNameTooLongForOpenFile", {"c/" + kTooLongForItsContainer}, {},
     nullptr},  // the message names the long file: checked below
    {"ANameDotQzAloneIsCompressed", {"c/.qz"}, {".qz.qz"}, nullptr},
};

class Drops : public DropCommand, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drops, DoWhatTheDropAsksOrNothing) {
  const DropCase& c = GetParam();
  for (const std::string& file : c.files) {
    if (!file.empty()) WriteHostFile(file, kText);
  }
  const std::set<std::string> before = Names();
  Drop(c.files);
  std::set<std::string> expected = before;
  for (const std::string& made : c.made) expected.insert(made);
  EXPECT_EQ(Names(), expected);
  const std::vector<std::string> texts = BoxTexts();
  if (std::string(c.name) == "AContainerNameTooLongForOpenFile") {
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(kTooLongForItsContainer), std::string::npos);
  } else if (c.message == nullptr) {
    EXPECT_TRUE(texts.empty()) << texts.front();
  } else {
    EXPECT_EQ(texts, std::vector<std::string>{Cp932(c.message)});
  }
  // The boxes of a refusal beep first and carry the exclamation mark.
  for (const auto& event : tarvolk_test::ProgramWindow::Events()) {
    if (event.kind == UserEventKind::Box) {
      EXPECT_EQ(event.style, qorwin::MB_ICONEXCLAMATION);
      EXPECT_EQ(event.owner, window_);
    }
  }
  // Each made container gives back the dropped file when it is dropped in turn.
  for (const std::string& made : c.made) {
    const std::string original = made.substr(0, made.size() - 3);
    fs::remove(Host("c/" + original));
    EXPECT_GT(Drop({"c/" + made}), 0) << made;
    EXPECT_EQ(ReadHostFile("c/" + original), kText) << original;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Drops, ::testing::ValuesIn(kDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Names that end in .qz in any case are restored under their name without it.
struct RestoreCase {
  const char* name;
  const char* container;  // UTF-8, in "c"
  const char* restored;
};
void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.name; }

const RestoreCase kRestoreCases[] = {
    {"LowerCase", "notes.qz", "notes"},
    {"UpperCase", "NOTES.QZ", "NOTES"},
    {"DoubleSuffix", "notes.txt.qz", "notes.txt"},
    // 表 is 0x95 0x5C in Shift-JIS: its trail byte is a backslash, yet the name is 表.
    {"TrailByteBackslashBeforeTheSuffix", "表.qz", "表"},
};

class Restores : public DropCommand, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(Restores, GiveTheNameWithoutTheSuffix) {
  const RestoreCase& c = GetParam();
  WriteHostFile(std::string("c/") + c.restored, kText);
  // The container made by a command as a sender gives it.
  const std::string source = "C:\\" + Cp932(c.restored);
  const std::string destination = "C:\\" + Cp932(c.container);
  const std::string text = "\"" + source + "\" \"" + destination + "\"";
  ASSERT_GT(tarvolk::RunCommand(window_, tarvolk::IDM_COMPRESS, text.c_str()), 0);
  fs::remove(Host(std::string("c/") + c.restored));
  EXPECT_GT(Drop({std::string("c/") + c.container}), 0);
  EXPECT_EQ(ReadHostFile(std::string("c/") + c.restored), kText);
  EXPECT_TRUE(BoxTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Restores, ::testing::ValuesIn(kRestoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DropCommand, AContainerAsNewAsItsSourceIsLeftAlone) {
  WriteHostFile("c/notes.txt", kText);
  ASSERT_GT(Drop({"c/notes.txt"}), 0);
  const std::string container = ReadHostFile("c/notes.txt.qz");
  const auto written = fs::last_write_time(Host("c/notes.txt.qz"));
  // The second drop finds nothing to do: the newer-destination rule of the operation.
  const int32_t again = Drop({"c/notes.txt"});
  EXPECT_LE(again, 0);
  EXPECT_NE(again, -1);
  EXPECT_EQ(ReadHostFile("c/notes.txt.qz"), container);
  EXPECT_EQ(fs::last_write_time(Host("c/notes.txt.qz")), written);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DropCommand, ADroppedQzThatIsNoContainerGetsTheRestoresOwnMessage) {
  WriteHostFile("c/fake.qz", "this is not a container at all, only text");
  EXPECT_EQ(Drop({"c/fake.qz"}), -1);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_NE(BoxTexts()[0].find(Cp932("の圧縮ファイルじゃないわ")), std::string::npos);
  EXPECT_FALSE(fs::exists(Host("c/fake")));
}

TEST_F(DropCommand, ADropIsFinishedWhateverCameOfIt) {
  WriteHostFile("c/one.txt", kText);
  WriteHostFile("c/two.txt", kText);
  ASSERT_TRUE(qorwin::input::DropFiles(window_, qorwin::POINT{10, 10},
                                       {Host("c/one.txt").string(), Host("c/two.txt").string()}));
  qorwin::MSG msg{};
  ASSERT_TRUE(qorwin::PeekMessage(&msg, window_, 0, 0, qorwin::PM_REMOVE));
  const qorwin::HDROP drop = qorwin::DropFromWParam(msg.wParam);
  EXPECT_EQ(qorwin::DragQueryFile(drop, 0xFFFF, nullptr, 0), 2);
  tarvolk::DropCommand(window_, drop);
  EXPECT_EQ(qorwin::DragQueryFile(drop, 0xFFFF, nullptr, 0), 0) << "the handle is gone";
}

}  // namespace
