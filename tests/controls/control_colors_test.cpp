// The answer the suite's dialogs give to WM_CTLCOLOR, for every kind of control.
#include "controls/control_colors.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/control_classes.h"
#include "tests/controls/program_fixture.h"

namespace tarvolk_test {
namespace {

using namespace qorwin;

// None means a null brush and an untouched context. The other two set the same context colours and
// differ only in the brush returned.
enum class Answer { None, Pattern, LightGray };

struct ColourCase {
  const char* name;
  WORD kind;
  Answer answer;
};

const ColourCase kColourCases[] = {
    {"MessageBox", CTLCOLOR_MSGBOX, Answer::None},
    {"Edit", CTLCOLOR_EDIT, Answer::None},
    {"ListBox", CTLCOLOR_LISTBOX, Answer::LightGray},
    {"Button", CTLCOLOR_BTN, Answer::LightGray},
    {"Dialog", CTLCOLOR_DLG, Answer::Pattern},
    {"ScrollBar", CTLCOLOR_SCROLLBAR, Answer::LightGray},
    {"Static", CTLCOLOR_STATIC, Answer::LightGray},
};

// Registers the classes first because that call makes PatternBrush, which the dialog case must get
// back.
class SuiteColours : public ProgramFixture, public ::testing::WithParamInterface<ColourCase> {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    StartInstance();
    ASSERT_EQ(tarvolk::RegisterControlClasses(instance_, nullptr), 0);
    // A memory context is enough here, since colours and background mode are read back from it and
    // nothing is drawn.
    dc_ = CreateCompatibleDC(nullptr);
    // Colours no answer would set, so that a context left alone shows.
    SetBkMode(dc_, OPAQUE);
    SetBkColor(dc_, RGB(10, 20, 30));
    SetTextColor(dc_, RGB(200, 100, 50));
  }
  void TearDown() override {
    // The context goes before the base fixture is torn down, in the reverse of the order in SetUp.
    DeleteDC(dc_);
    ProgramFixture::TearDown();
  }
  HDC dc_ = nullptr;
};

TEST_P(SuiteColours, BrushAndContextColours) {
  const ColourCase& colour = GetParam();
  HBRUSH brush = tarvolk::SuiteControlColors(dc_, colour.kind);
  switch (colour.answer) {
    case Answer::None:
      EXPECT_EQ(brush, nullptr);
      EXPECT_EQ(GetBkMode(dc_), OPAQUE);
      EXPECT_EQ(GetBkColor(dc_), RGB(10, 20, 30));
      EXPECT_EQ(GetTextColor(dc_), RGB(200, 100, 50));
      // Returns early because the checks after the switch hold only for kinds that are given a
      // brush.
      return;
    case Answer::Pattern:
      // Without this, a missing pattern brush would pass the next check, as null would equal null.
      ASSERT_NE(tarvolk::PatternBrush, nullptr);
      EXPECT_EQ(brush, tarvolk::PatternBrush);
      break;
    case Answer::LightGray:
      EXPECT_EQ(brush, Stock(LTGRAY_BRUSH));
      break;
  }
  EXPECT_EQ(GetBkMode(dc_), TRANSPARENT);
  EXPECT_EQ(GetBkColor(dc_), RGB(192, 192, 192));
  EXPECT_EQ(GetTextColor(dc_), RGB(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SuiteColours, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvolk_test
