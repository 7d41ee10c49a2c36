// The suite font switch read from a real settings file, the font file added from a real
// directory, and the line height measured from the main window's context.
#include "program/program_fonts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "tests/controls/program_fixture.h"

namespace tarvolk_test {
namespace {

using namespace qorwin;

// The smallest font file the system takes: an "MZ" stub pointing at an "NE" header whose
// resource table lists one font.
std::string FontFileBytes() {
  std::string bytes(0x40 + 0x40 + 24 + 8, '\0');
  auto put16 = [&](size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
  };
  bytes[0] = 'M';
  bytes[1] = 'Z';
  put16(0x3C, 0x40);  // where the new header starts
  const size_t header = 0x40;
  bytes[header] = 'N';
  bytes[header + 1] = 'E';
  put16(header + 0x24, 0x40);       // the resource table, relative to the header
  put16(header + 0x26, 0x40 + 24);  // the resident names, just after it
  const size_t table = header + 0x40;
  put16(table, 4);           // alignment shift
  put16(table + 2, 0x8008);  // type: fonts
  put16(table + 4, 1);       // one of them; 4 reserved bytes and its 12-byte record follow
  put16(table + 22, 0);      // end of the types
  return bytes;
}

class ProgramFontsTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvolk-fonts-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ / "c" / "WINDOWS" / "SYSTEM");
    std::filesystem::create_directories(root_ / "c" / "WORK");
    const char* drives = std::getenv("QORWIN_DRIVES");
    if (drives != nullptr) savedDrives_ = drives;
    hadDrives_ = drives != nullptr;
    setenv("QORWIN_DRIVES", ("c=" + (root_ / "c").string()).c_str(), 1);
    qorwin::testing::ResetDosNamespace();
    ASSERT_EQ(_chdrive(3), 0);
    ASSERT_EQ(_chdir("C:\\WORK"), 0);
    qorwin::testing::ClearAddedFontFiles();
    StartInstance();
    savedLineHeight_ = tarvolk::SystemLineHeight;
  }

  void TearDown() override {
    tarvolk::SystemLineHeight = savedLineHeight_;
    qorwin::testing::ClearAddedFontFiles();
    if (hadDrives_) {
      setenv("QORWIN_DRIVES", savedDrives_.c_str(), 1);
    } else {
      unsetenv("QORWIN_DRIVES");
    }
    qorwin::testing::ResetDosNamespace();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    ProgramFixture::TearDown();
  }

  void Write(const std::string& relative, const std::string& bytes) {
    std::ofstream out(root_ / relative, std::ios::binary);
    out << bytes;
  }

  std::filesystem::path root_;
  int16_t savedLineHeight_ = 0;

 private:
  std::string savedDrives_;
  bool hadDrives_ = false;
};

struct SwitchCase {
  const char* name;
  const char* settings;  // the settings file's text; null for no file at all
  bool fontFilePresent;
  bool added;
};

const SwitchCase kSwitchCases[] = {
    {"LowerCaseYes", "[Qor Font]\nQORFON=yes\n", true, true},
    {"MixedCaseYes", "[Qor Font]\nQORFON=Yes\n", true, true},
    {"UpperCaseYes", "[qor font]\nqorfon = YES\nFACENAME=Anything\n", true, true},
    {"No", "[Qor Font]\nQORFON=NO\n", true, false},
    {"One", "[Qor Font]\nQORFON=1\n", true, false},
    {"Empty", "[Qor Font]\nQORFON=\n", true, false},
    {"YesWithMore", "[Qor Font]\nQORFON=yesplease\n", true, false},
    {"KeyMissing", "[Qor Font]\nFACENAME=Anything\nHEIGHT=12\n", true, false},
    {"OtherSection", "[Qor DefView]\nQORFON=yes\n", true, false},
    {"NoSettingsFile", nullptr, true, false},
    {"YesButNoFontFile", "[Qor Font]\nQORFON=yes\n", false, false},
};

class FontSwitch : public ProgramFontsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(FontSwitch, AddsTheSuiteFontOnlyWhenAskedAndMeasuresTheLine) {
  const SwitchCase& fontSwitch = GetParam();
  if (fontSwitch.settings != nullptr) Write("c/TARVOLK.INI", fontSwitch.settings);
  if (fontSwitch.fontFilePresent) Write("c/WORK/QorFon.fon", FontFileBytes());
  HWND mainWindow = MakeHost(200, 100, Stock(LTGRAY_BRUSH));
  qorwin::testing::ClearUserEvents();
  tarvolk::SystemLineHeight = 0;

  tarvolk::LoadProgramFonts(mainWindow, "C:\\TARVOLK.INI");

  const std::vector<std::string> added = qorwin::testing::AddedFontFiles();
  if (fontSwitch.added) {
    ASSERT_EQ(added.size(), 1u);
    EXPECT_STRCASEEQ(added[0].c_str(), "C:\\WORK\\QORFON.FON");
  } else {
    EXPECT_TRUE(added.empty());
  }
  // The system font: cell height 16, no external leading.
  EXPECT_EQ(tarvolk::SystemLineHeight, 16);
  EXPECT_TRUE(qorwin::testing::UserEvents().empty()) << "nothing is ever shown";
}

INSTANTIATE_TEST_SUITE_P(Values, FontSwitch, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramFontsTest, ReleasesTheContextItMeasuredWith) {
  HWND mainWindow = MakeHost(200, 100, Stock(LTGRAY_BRUSH));
  const int contexts = qorwin::testing::LiveDeviceContexts();
  tarvolk::LoadProgramFonts(mainWindow, "C:\\TARVOLK.INI");
  EXPECT_EQ(qorwin::testing::LiveDeviceContexts(), contexts);
}

}  // namespace
}  // namespace tarvolk_test
