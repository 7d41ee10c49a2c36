// GetWinFlags and the simulated standard mode.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/kernel.h"
#include "tests/support/environment_guard.h"

namespace qorwin_test {
namespace {

// Runs GetWinFlags once for each row of a mode table, after setting or removing QORWIN_MODE, and
// checks the flag bits it returns. The fixture saves the variable before each row and restores it
// afterwards, so no row's setting leaks into later tests. In the table only "standard", in either
// letter case, turns enhanced mode off; an unset, empty or unknown value leaves it on.
struct ModeCase {
  const char* name;
  std::optional<std::string> setting;  // QORWIN_MODE, or unset
  bool enhanced;
};

const ModeCase kModeCases[] = {
    {"Unset", std::nullopt, true},
    {"Empty", "", true},
    {"Standard", "standard", false},
    {"StandardAnyCase", "STANDARD", false},
    {"Enhanced", "enhanced", true},
    {"Unknown", "real", true},
};

class WinFlags : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override { environment_.Save("QORWIN_MODE"); }
  void TearDown() override { environment_.Restore(); }
  test_support::EnvironmentGuard environment_;
};

TEST_P(WinFlags, ReportTheMode) {
  const ModeCase& c = GetParam();
  if (c.setting) {
    setenv("QORWIN_MODE", c.setting->c_str(), 1);
  } else {
    unsetenv("QORWIN_MODE");
  }
  qorwin::DWORD flags = qorwin::GetWinFlags();
  EXPECT_TRUE(flags & qorwin::WF_PMODE);
  EXPECT_TRUE(flags & qorwin::WF_CPU386);
  // The two mode bits exclude each other: "standard" must clear WF_ENHANCED as well as set
  // WF_STANDARD.
  EXPECT_EQ((flags & qorwin::WF_ENHANCED) != 0, c.enhanced);
  EXPECT_EQ((flags & qorwin::WF_STANDARD) != 0, !c.enhanced);
}

INSTANTIATE_TEST_SUITE_P(Cases, WinFlags, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qorwin_test
