// The program's peak memory with a default view at the largest values the settings can give:
// the main window's size is held to the screen's limits before it has any pixels, and as it
// lives as an icon it never gets pixels of its full size. Measured as the real process's
// VmHWM, headless and on a private X server.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/platform/display/x11/xvfb_server.h"
#include "tests/system/process_usage.h"
#include "tests/system/program_processes.h"

namespace tarvolk::system_test {
namespace {

namespace fs = std::filesystem;

struct ViewCase {
  const char* name;
  bool x11;
  const char* view;  // the keys of [Qor DefView]
};
void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.name; }

const ViewCase kViews[] = {
    {"SizeHeadless", false, "XP=32767\nYP=32767\n"},
    {"SizeX11", true, "XP=32767\nYP=32767\n"},
    {"AllFourHeadless", false, "XS=32767\nYS=32767\nXP=32767\nYP=32767\n"},
    {"AllFourX11", true, "XS=32767\nYS=32767\nXP=32767\nYP=32767\n"},
    {"FarLeftAndAboveX11", true, "XS=-32767\nYS=-32767\nXP=32767\nYP=32767\n"},
};

class LargestDefaultView : public testing::TestWithParam<ViewCase> {
 protected:
  void SetUp() override {
    if (GetParam().x11) {
      if (!TARVOLK_X11_BUILT_IN) GTEST_SKIP() << "the program is built without the x11 driver";
      if (qorwin_test::XvfbServer::Binary().empty()) GTEST_SKIP() << "Xvfb is not installed";
      std::string error;
      ASSERT_TRUE(server_.Start("800x600x24", &error)) << error;
    }
  }

  // The peak memory, in kilobytes, of a program started in a fresh world whose suite settings
  // file in the Windows directory holds `settings`, once its icon answers; then it is closed.
  long PeakOfARun(const std::string& settings) {
    World world;
    fs::create_directories(world.driveC() / "WINDOWS");
    WriteFile(world.driveC() / "WINDOWS" / "QorWin.ini", settings);
    std::map<std::string, std::string> extra;
    if (GetParam().x11) {
      extra["QORWIN_DISPLAY"] = "x11";
      extra["DISPLAY"] = server_.Name();
    }
    RunningProgram program(world, extra);
    EXPECT_TRUE(program.WaitUntilAnswering()) << program.ErrorOutput();
    const long peak = PeakResidentKilobytes(program.pid());
    EXPECT_EQ(program.Send({"close"}).exitStatus, 0);
    EXPECT_EQ(program.WaitForExit(), 0) << program.ErrorOutput();
    return peak;
  }

  qorwin_test::XvfbServer server_;
};

TEST_P(LargestDefaultView, CostsNoMoreMemoryThanTheDefaultOne) {
  const long usual = PeakOfARun("[Qor DefView]\n");
  const long largest = PeakOfARun(std::string("[Qor DefView]\n") + GetParam().view);
  ASSERT_GT(usual, 0);
  ASSERT_GT(largest, 0);
  // A window of 32767 by 32767 pixels would take 4 GB; the screen's limits allow about 2 MB.
  EXPECT_LT(largest, usual + 16 * 1024) << "peak " << largest << " kB against " << usual << " kB";
}

INSTANTIATE_TEST_SUITE_P(Cases, LargestDefaultView, testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvolk::system_test
