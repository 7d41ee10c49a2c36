// The default view read from a real settings file.
#include "settings/default_view.h"

#include <gtest/gtest.h>

#include <string>

#include "program/program_state.h"
#include "tests/settings/settings_fixture.h"

namespace {

// A fixture without a parameter, for the test that takes no ViewCase.
class DefaultViewFile : public tarvolk_test::SettingsFixture {};

// This is the lowest int16_t, bit pattern 0x8000. A file that states XS=-32768 therefore gives the
// same result as one that states nothing.
constexpr int16_t kDefault = -32768;

// The keys map as the cases show: XS to x, YS to y, XP to width and YP to height.
struct ViewCase {
  const char* name;
  const char* settings;  // text of D:\APPS\PACK\QorWin.ini, null for no file
  int16_t x;
  int16_t y;
  int16_t width;
  int16_t height;
};

// Values are read as 32-bit numbers and the low 16 bits are kept. 70000 - 65536 gives 4464.
// 99999999999 clamps to 0x7FFFFFFF, whose low word 0xFFFF is -1, and -99999999999 clamps to
// 0x80000000, whose low word is 0. A value with no digits, such as abc, is 0, but an empty or
// blank one counts as missing.
const ViewCase kViewCases[] = {
    {"NoFile", nullptr, kDefault, kDefault, kDefault, kDefault},
    {"NoSection", "[Qor Font]\nQORFON=1\n", kDefault, kDefault, kDefault, kDefault},
    {"PositionOnly", "[Qor DefView]\nXS=100\nYS=50\n", 100, 50, kDefault, kDefault},
    {"AllFour", "[Qor DefView]\nXS=10\nYS=20\nXP=300\nYP=200\n", 10, 20, 300, 200},
    {"KeysInAnyCase", "[qor defview]\nxs=7\nYs=8\n", 7, 8, kDefault, kDefault},
    {"NotANumberIsZero", "[Qor DefView]\nXS=abc\n", 0, kDefault, kDefault, kDefault},
    {"EmptyValueIsDefault", "[Qor DefView]\nXS=\nYS=5\n", kDefault, 5, kDefault, kDefault},
    {"BlanksOnlyIsDefault", "[Qor DefView]\nXS=   \n", kDefault, kDefault, kDefault, kDefault},
    {"MinimumIsDefaultPattern", "[Qor DefView]\nXS=-32768\n", kDefault, kDefault, kDefault,
     kDefault},
    {"WidthWraps", "[Qor DefView]\nXP=70000\n", kDefault, kDefault, 4464, kDefault},
    {"TrailingUnits", "[Qor DefView]\nYP=300px\n", kDefault, kDefault, kDefault, 300},
    {"Negative", "[Qor DefView]\nXS=-1\nYS=+12\n", -1, 12, kDefault, kDefault},
    {"BeyondThirtyTwoBitsClamps", "[Qor DefView]\nXS=99999999999\nYS=-99999999999\n", -1, 0,
     kDefault, kDefault},
};

class DefaultView : public tarvolk_test::SettingsFixture,
                    public ::testing::WithParamInterface<ViewCase> {};

TEST_P(DefaultView, SetsTheWindowGeometry) {
  const ViewCase& view = GetParam();
  if (view.settings != nullptr) WriteHostFile("d/APPS/PACK/QorWin.ini", view.settings);
  // No case expects 1234, so a variable that ReadDefaultView leaves unwritten fails the checks
  // below.
  tarvolk::WindowX = tarvolk::WindowY = tarvolk::WindowWidth = tarvolk::WindowHeight = 1234;
  tarvolk::ReadDefaultView("D:\\APPS\\PACK\\QorWin.ini");
  EXPECT_EQ(tarvolk::WindowX, view.x);
  EXPECT_EQ(tarvolk::WindowY, view.y);
  EXPECT_EQ(tarvolk::WindowWidth, view.width);
  EXPECT_EQ(tarvolk::WindowHeight, view.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultView, ::testing::ValuesIn(kViewCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefaultViewFile, DefaultViewOfTheBareSuiteNameComesFromTheWindowsDirectory) {
  WriteHostFile("c/windows/QorWin.ini", "[Qor DefView]\nXS=64\nYP=480\n");
  // This second file lies in the current directory with other values, so a bare name resolved
  // there would give XS 1 instead of 64.
  WriteHostFile("d/APPS/PACK/QorWin.ini", "[Qor DefView]\nXS=1\nYP=1\n");
  tarvolk::ReadDefaultView("QorWin.ini");
  EXPECT_EQ(tarvolk::WindowX, 64);
  EXPECT_EQ(tarvolk::WindowY, kDefault);
  EXPECT_EQ(tarvolk::WindowHeight, 480);
}

}  // namespace
