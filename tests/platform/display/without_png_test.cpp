// The headless driver in a program without the PNG writer's library (as qz is): snapshots that
// the settings ask for are not written, and it says so once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/display/display.h"
#include "tests/platform/gdi/temp_directory.h"
#include "tests/support/environment_guard.h"

namespace {

using namespace qorwin;

TEST(HeadlessWithoutPngWriter, WritesNoSnapshotsAndSaysSoOnce) {
  qorwin_test::TempDirectory temp;
  const std::string directory = (temp.Path() / "shots").string();
  test_support::EnvironmentGuard environment;
  environment.Set("QORWIN_DISPLAY", "headless");
  environment.Set("QORWIN_SNAPSHOTS", directory.c_str());
  qorwin::testing::ResetDisplay();
  Surface box;
  box.Resize(3, 2);
  ::testing::internal::CaptureStderr();
  CurrentDisplayDriver().modalShown(nullptr, box, "messagebox");
  CurrentDisplayDriver().modalShown(nullptr, box, "dialog");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "qorwin: this program writes no snapshots (QORWIN_SNAPSHOTS)\n");
  EXPECT_TRUE(headless::SnapshotPaths().empty());
  EXPECT_FALSE(std::filesystem::exists(directory));
  environment.Restore();
  qorwin::testing::ResetDisplay();
}

}  // namespace
