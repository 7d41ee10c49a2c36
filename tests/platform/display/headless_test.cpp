// The choice of the display driver and the headless driver's windows and snapshots, in a
// program without the x11 driver's library (as qz is); tests/platform/display/x11 has the
// choice with it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/display/display.h"
#include "tests/platform/display/png_reader.h"
#include "tests/platform/gdi/temp_directory.h"
#include "tests/support/environment_guard.h"

namespace {

using namespace qorwin;

// Keeps the display settings of the test run and puts them back afterwards.
class DisplaySettings : public ::testing::Test {
 protected:
  // The guard takes these three names before a test touches them, so tests may call setenv on them
  // directly and TearDown still puts the run's values back.
  void SetUp() override {
    for (const char* name : {"QORWIN_DISPLAY", "QORWIN_SNAPSHOTS", "DISPLAY"}) {
      environment_.Set(name, nullptr);
    }
  }
  void TearDown() override {
    // The reset chooses the driver from the environment, so the run's own settings must be back
    // before it; otherwise the last test's choice would stay in force.
    environment_.Restore();
    qorwin::testing::ResetDisplay();
  }

 private:
  test_support::EnvironmentGuard environment_;
};

struct ChoiceCase {
  const char* name;
  const char* display;  // QORWIN_DISPLAY, or null
  const char* xDisplay;  // DISPLAY, or null
  const char* chosen;
};

// Headless is expected throughout, since x11 is not linked here; the rows differ in how the choice
// gets there: by default, by name, or by falling back from a driver that is missing.
const ChoiceCase kChoices[] = {
    {"DefaultIsHeadless", nullptr, nullptr, "headless"},
    {"HeadlessByName", "headless", ":0", "headless"},
    {"X11NotBuiltInFallsBack", "x11", ":0", "headless"},
    {"DisplaySetButNoX11BuiltIn", nullptr, ":0", "headless"},
    {"UnknownNameFallsBack", "vga", nullptr, "headless"},
};

class DriverChoice : public DisplaySettings, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(DriverChoice, ByTheSettings) {
  const ChoiceCase& c = GetParam();
  // Null leaves the variable as SetUp cleared it. The reset follows both because it reads them:
  // UnknownNameFallsBack runs with QORWIN_DISPLAY=vga and no DISPLAY, and must end at headless.
  if (c.display != nullptr) setenv("QORWIN_DISPLAY", c.display, 1);
  if (c.xDisplay != nullptr) setenv("DISPLAY", c.xDisplay, 1);
  qorwin::testing::ResetDisplay();
  EXPECT_STREQ(CurrentDisplayDriver().name, c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplaySettings, AskingForADriverNotBuiltInSaysSoOnce) {
  EXPECT_EQ(FindDisplayDriver("x11"), nullptr);
  setenv("QORWIN_DISPLAY", "x11", 1);
  ::testing::internal::CaptureStderr();
  // The note is printed inside the reset, so the capture has to surround it. Comparing the whole
  // text below makes a second note from the reset fail the test.
  qorwin::testing::ResetDisplay();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_STREQ(CurrentDisplayDriver().name, "headless");
  EXPECT_EQ(said, "qorwin: no display driver \"x11\" is built in; using headless\n");
}

// A null entry marks something the driver does not do, so code using a table must test such an
// entry before calling it.
TEST_F(DisplaySettings, TablesSayWhatTheyLack) {
  EXPECT_EQ(FindDisplayDriver("vga"), nullptr);  // not built in
  EXPECT_EQ(FindDisplayDriver(nullptr), nullptr);
  const DisplayDriver* headless = FindDisplayDriver("headless");
  ASSERT_NE(headless, nullptr);
  EXPECT_TRUE(headless->answersModalByPolicy);
  EXPECT_NE(headless->windowCreated, nullptr);
  EXPECT_NE(headless->windowDestroyed, nullptr);
  EXPECT_NE(headless->modalShown, nullptr);
  EXPECT_EQ(headless->windowActivated, nullptr);  // nobody's keyboard to give
  EXPECT_EQ(headless->connectionFd, nullptr);
  EXPECT_EQ(headless->processEvents, nullptr);
}

TEST_F(DisplaySettings, HeadlessKeepsEveryWindowsFramebuffer) {
  qorwin::testing::ResetDisplay();
  const DisplayDriver& driver = CurrentDisplayDriver();
  Surface first;
  Surface second;
  first.Resize(10, 10);
  second.Resize(20, 5);
  // Two distinct addresses serve as handles with no window behind them; the driver only has to
  // tell them apart.
  HWND one = reinterpret_cast<HWND>(&first);
  HWND two = reinterpret_cast<HWND>(&second);
  driver.windowCreated(one, &first, "Tarvolk");
  driver.windowCreated(two, &second, "Dorvant");
  // The very pointer handed over must come back, not a copy, so a surface has to outlive its
  // entry; the second window is therefore destroyed too before the locals go.
  EXPECT_EQ(headless::WindowSurface(one), &first);
  EXPECT_EQ(headless::WindowSurface(two), &second);
  driver.windowDestroyed(one);
  EXPECT_EQ(headless::WindowSurface(one), nullptr);
  EXPECT_EQ(headless::WindowSurface(two), &second);
  driver.windowDestroyed(two);
}

TEST_F(DisplaySettings, SnapshotsNumberedInOrderAndReadBack) {
  qorwin_test::TempDirectory temp;
  std::string directory = (temp.Path() / "shots").string();  // made when first needed
  setenv("QORWIN_SNAPSHOTS", directory.c_str(), 1);
  qorwin::testing::ResetDisplay();
  const DisplayDriver& driver = CurrentDisplayDriver();
  Surface box;
  box.Resize(3, 2, 0x00FF00);
  // Three different bytes in the last corner make swapped colour channels or flipped rows and
  // columns show up in the comparison.
  box.At(2, 1) = 0x123456;
  driver.modalShown(nullptr, box, "messagebox");
  driver.modalShown(nullptr, box, "dialog");
  // Dots and slashes are dropped from the kind, which leaves "escapeme", so the name cannot lead
  // out of the directory.
  driver.modalShown(nullptr, box, "../../escape/me");
  std::vector<std::string> paths = headless::SnapshotPaths();
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0], directory + "/0001-messagebox.png");
  EXPECT_EQ(paths[1], directory + "/0002-dialog.png");
  EXPECT_EQ(paths[2], directory + "/0003-escapeme.png");
  for (const std::string& path : paths) {
    std::optional<Surface> read = qorwin_test::ReadPng(path);
    ASSERT_TRUE(read.has_value()) << path;
    EXPECT_EQ(read->pixels, box.pixels);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                          std::filesystem::directory_iterator()),
            3);
}

TEST_F(DisplaySettings, NoSnapshotsWithoutTheSetting) {
  qorwin::testing::ResetDisplay();
  Surface box;
  box.Resize(3, 2);
  CurrentDisplayDriver().modalShown(nullptr, box, "messagebox");
  EXPECT_TRUE(headless::SnapshotPaths().empty());
}

}  // namespace
