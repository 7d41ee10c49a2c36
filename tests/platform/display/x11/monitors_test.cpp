// The monitors and work areas the x11 driver tells the platform of, from what the server and
// the window manager say (RandR's monitors, _NET_WORKAREA): no server needed.
#include <gtest/gtest.h>

#include "platform/display/x11/monitors.h"

namespace {

using qorwin::MonitorArea;
using qorwin::RECT;

// RECT's fields are 16 bits wide and a braced initializer refuses a narrowing int, hence the
// casts. Edges must stay within -32768 to 32767; the largest used here is 4000.
RECT Rect(int left, int top, int right, int bottom) {
  return RECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
              static_cast<int16_t>(bottom)};
}

// Rectangles are compared as text such as "0,0,1024,742", so a failure prints the four edges of
// both sides.
std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// `primary` is an index into `monitors`, or -1 for none. `workArea` counts only when
// `haveWorkArea` is true; otherwise the test passes a null pointer in its place.
struct MonitorCase {
  const char* name;
  std::vector<RECT> monitors;
  int primary;
  bool haveWorkArea;
  RECT workArea;
  std::vector<std::pair<RECT, RECT>> expected;  // monitor, work area; the primary first
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const MonitorCase& c, std::ostream* out) { *out << c.name; }

// Must stay above kCases, whose initializers copy it.
const RECT kScreen = Rect(0, 0, 2048, 768);

// An expected work area is the overlap of monitor and work area: 1024,0,2048,768 with 0,0,2048,742
// gives 1024,0,2048,742. A work area that ends at x 1000 has no overlap with a monitor that begins
// at 1024, so that monitor keeps its full size.
const MonitorCase kCases[] = {
    {"NoRandRAndNoWorkArea", {}, -1, false, {}, {{kScreen, kScreen}}},
    {"NoRandRAndABottomPanel", {}, -1, true, Rect(0, 0, 2048, 742),
     {{kScreen, Rect(0, 0, 2048, 742)}}},
    {"TwoMonitorsThePanelAcrossBoth",
     {Rect(0, 0, 1024, 768), Rect(1024, 0, 2048, 768)}, 0, true, Rect(0, 0, 2048, 742),
     {{Rect(0, 0, 1024, 768), Rect(0, 0, 1024, 742)},
      {Rect(1024, 0, 2048, 768), Rect(1024, 0, 2048, 742)}}},
    {"ThePrimaryComesFirst", {Rect(0, 0, 1024, 768), Rect(1024, 0, 2048, 768)}, 1, false, {},
     {{Rect(1024, 0, 2048, 768), Rect(1024, 0, 2048, 768)},
      {Rect(0, 0, 1024, 768), Rect(0, 0, 1024, 768)}}},
    {"AWorkAreaThatMissesAMonitorLeavesItWhole",
     {Rect(0, 0, 1024, 768), Rect(1024, 0, 2048, 768)}, 0, true, Rect(0, 0, 1000, 768),
     {{Rect(0, 0, 1024, 768), Rect(0, 0, 1000, 768)},
      {Rect(1024, 0, 2048, 768), Rect(1024, 0, 2048, 768)}}},
    {"AMonitorBeyondTheScreenIsCut", {Rect(1024, 0, 3000, 768)}, -1, false, {},
     {{Rect(1024, 0, 2048, 768), Rect(1024, 0, 2048, 768)}}},
    {"AMonitorOffTheScreenIsNone", {Rect(3000, 0, 4000, 768)}, -1, false, {},
     {{kScreen, kScreen}}},
};

class MonitorsFromTheServer : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(MonitorsFromTheServer, GiveEachMonitorItsPartOfTheWorkArea) {
  const MonitorCase& c = GetParam();
  const std::vector<MonitorArea> areas = qorwin::x11::MonitorAreasFrom(
      c.monitors, c.primary, kScreen, c.haveWorkArea ? &c.workArea : nullptr);
  // Fatal, because the loop below indexes `expected` by the position in `areas`.
  ASSERT_EQ(areas.size(), c.expected.size());
  for (size_t i = 0; i < areas.size(); ++i) {
    EXPECT_EQ(Text(areas[i].monitor), Text(c.expected[i].first)) << i;
    EXPECT_EQ(Text(areas[i].work), Text(c.expected[i].second)) << i;
  }
}

// The case names become parts of test names, so they must be unique and hold letters, digits and
// underscores alone.
INSTANTIATE_TEST_SUITE_P(Cases, MonitorsFromTheServer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
