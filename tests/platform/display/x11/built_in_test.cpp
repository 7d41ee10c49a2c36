// A program that links the x11 driver's library has the driver built in: the choice at
// start-up finds it by name, and falls back to headless with a note when its display cannot
// be reached.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/display.h"
#include "platform/display/x11/x11.h"
#include "tests/support/environment_guard.h"

namespace {

using qorwin::CurrentDisplayDriver;
using qorwin::FindDisplayDriver;

TEST(X11BuiltIn, TheLibraryAddsItsTableByName) {
  const qorwin::DisplayDriver* x11 = FindDisplayDriver("x11");
  ASSERT_EQ(x11, &qorwin::x11::Driver());
  EXPECT_FALSE(x11->answersModalByPolicy);
  EXPECT_NE(x11->start, nullptr);
  EXPECT_NE(x11->processEvents, nullptr);
  EXPECT_STREQ(FindDisplayDriver("headless")->name, "headless");
}

struct UnreachableCase {
  const char* name;
  const char* display;  // QORWIN_DISPLAY, or null
};

const UnreachableCase kUnreachable[] = {
    {"AskedForByName", "x11"},
    {"ChosenByDisplay", nullptr},
};

class X11Unreachable : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(X11Unreachable, FallsBackToHeadlessWithANote) {
  test_support::EnvironmentGuard environment;
  // Nothing listens on this port: Xvfb here never takes TCP connections.
  environment.Set("DISPLAY", "127.0.0.1:59000");
  environment.Set("QORWIN_DISPLAY", GetParam().display);
  ::testing::internal::CaptureStderr();
  qorwin::testing::ResetDisplay();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_STREQ(CurrentDisplayDriver().name, "headless");
  EXPECT_EQ(said,
            "qorwin: the x11 display \"127.0.0.1:59000\" cannot be reached; running headless: "
            "message boxes are answered by their default button and shown only here\n");
  environment.Restore();
  qorwin::testing::ResetDisplay();
}

INSTANTIATE_TEST_SUITE_P(Cases, X11Unreachable, ::testing::ValuesIn(kUnreachable),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
