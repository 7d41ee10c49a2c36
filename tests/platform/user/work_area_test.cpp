// Monitors and work areas: icons go along the bottom of the part no panel covers, on the
// monitor of their window; moved, dragged or sized windows stay inside it; boxes are centred on
// their owner's monitor; a long icon title is moved along and cut instead of moving the icon.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/resources.h"
#include "tests/platform/user/user_test_support.h"

namespace qorwin::user_test {
namespace {

constexpr int kTitleRoom = kIconTitleGap + kIconTitleHeight;

RECT Rect(int left, int top, int right, int bottom) {
  return RECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
              static_cast<int16_t>(bottom)};
}

bool Within(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string Text(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// An 800 by 600 screen with a 26-pixel panel along the bottom, as IceWM's; or two monitors of
// 400 side by side, the panel on the left (primary) one only.
const MonitorArea kPanelAtTheBottom{Rect(0, 0, 800, 600), Rect(0, 0, 800, 574)};
const MonitorArea kLeftMonitor{Rect(0, 0, 400, 600), Rect(0, 0, 400, 574)};
const MonitorArea kRightMonitor{Rect(400, 0, 800, 600), Rect(400, 0, 800, 600)};

class WorkAreaTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    SetScreenSize(800, 600);
  }

  RECT WindowRect(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
  }

  // The icon and the room for its title under it.
  RECT IconFootprint(HWND window) {
    RECT icon = WindowRect(window);
    icon.bottom = static_cast<int16_t>(icon.bottom + kTitleRoom);
    return icon;
  }
};

TEST_F(WorkAreaTest, WithoutAReportTheWholeScreenIsOneFreeMonitor) {
  const std::vector<MonitorArea> areas = GetMonitorAreas();
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(Text(areas[0].monitor), Text(Rect(0, 0, 800, 600)));
  EXPECT_EQ(Text(areas[0].work), Text(Rect(0, 0, 800, 600)));
}

TEST_F(WorkAreaTest, AWorkAreaOutsideItsMonitorCountsAsTheWholeMonitor) {
  SetMonitorAreas({MonitorArea{Rect(0, 0, 800, 600), Rect(100, 0, 900, 600)},
                   MonitorArea{Rect(800, 0, 1000, 600), Rect(0, 0, 0, 0)}});
  const std::vector<MonitorArea> areas = GetMonitorAreas();
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(Text(areas[0].work), Text(areas[0].monitor));
  EXPECT_EQ(Text(areas[1].work), Text(areas[1].monitor));
}

// Where a window is minimized: along the bottom of its own monitor's work area.
struct IconPlaceCase {
  const char* name;
  std::vector<MonitorArea> areas;
  int windowX;  // where the window is before it is minimized
  RECT work;    // the work area its icon must lie in
};
void PrintTo(const IconPlaceCase& c, std::ostream* out) { *out << c.name; }

const IconPlaceCase kIconPlaces[] = {
    {"PanelAtTheBottom", {kPanelAtTheBottom}, 100, kPanelAtTheBottom.work},
    {"LeftMonitorWithPanel", {kLeftMonitor, kRightMonitor}, 50, kLeftMonitor.work},
    {"RightMonitor", {kLeftMonitor, kRightMonitor}, 450, kRightMonitor.work},
    {"PanelAtTheTop", {MonitorArea{Rect(0, 0, 800, 600), Rect(0, 30, 800, 600)}}, 100,
     Rect(0, 30, 800, 600)},
};

class IconPlace : public WorkAreaTest, public ::testing::WithParamInterface<IconPlaceCase> {};

TEST_P(IconPlace, IsAlongTheBottomOfTheWorkAreaOfItsMonitor) {
  const IconPlaceCase& c = GetParam();
  SetMonitorAreas(c.areas);
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW, c.windowX, 60, 300, 200);
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  const RECT footprint = IconFootprint(window);
  EXPECT_TRUE(Within(footprint, c.work)) << Text(footprint) << " in " << Text(c.work);
  EXPECT_EQ(footprint.bottom, c.work.bottom) << "the icon sits on the bottom of the area";
  EXPECT_LT(footprint.left, c.work.left + GetSystemMetrics(SM_CXICONSPACING))
      << "the first place from the left";
  EXPECT_TRUE(Within(IconTitleRect(window), c.work)) << Text(IconTitleRect(window));
}

INSTANTIATE_TEST_SUITE_P(Cases, IconPlace, ::testing::ValuesIn(kIconPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// Moves and drags of icons and windows that would leave the work area end inside it, as
// little moved as they can be.
struct KeptCase {
  const char* name;
  bool icon;
  int x, y;           // where the window is asked to go
  int keptX, keptY;   // where it stays
};
void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name; }

const KeptCase kKeptCases[] = {
    {"IconUnderThePanel", true, 200, 560, 200, 574 - kTitleRoom - 32},
    {"IconOffTheLeft", true, -20, 300, 0, 300},
    {"IconOffTheRightOfTheRightMonitor", true, 790, 100, 768, 100},
    {"IconInside", true, 300, 200, 300, 200},
    {"WindowUnderThePanel", false, 100, 500, 100, 374},
    {"WindowOffTheTop", false, 100, -50, 100, 0},
    {"WindowAcrossTheSeamStaysOnTheMonitorItCoversMost", false, 150, 100, 100, 100},
};

class KeptInTheWorkArea : public WorkAreaTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptInTheWorkArea, WhenMovedOrDragged) {
  const KeptCase& c = GetParam();
  SetMonitorAreas({kLeftMonitor, kRightMonitor});
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200);
  if (c.icon) ShowWindow(window, SW_SHOWMINNOACTIVE);
  const RECT before = WindowRect(window);
  MoveWindow(window, c.x, c.y, before.right - before.left, before.bottom - before.top, TRUE);
  RECT after = WindowRect(window);
  EXPECT_EQ(after.left, c.keptX);
  EXPECT_EQ(after.top, c.keptY);

  // A drag by the same amount from there ends at the same place.
  MoveWindow(window, before.left, before.top, before.right - before.left,
             before.bottom - before.top, TRUE);
  input::DragWindow(window, c.x - before.left, c.y - before.top);
  after = WindowRect(window);
  EXPECT_EQ(after.left, c.keptX);
  EXPECT_EQ(after.top, c.keptY);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptInTheWorkArea, ::testing::ValuesIn(kKeptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkAreaTest, TheProgramHearsWhereItsIconWasKept) {
  SetMonitorAreas({kPanelAtTheBottom});
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW, 100, 60, 300, 200);
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  Journal().clear();
  MoveWindow(window, 100, 590, 32, 32, TRUE);
  ASSERT_EQ(CountOf(window, WM_MOVE), 1);
  for (const Seen& seen : Journal()) {
    if (seen.message != WM_MOVE) continue;
    EXPECT_EQ(static_cast<int16_t>(HIWORD(static_cast<DWORD>(seen.lParam))),
              574 - kTitleRoom - 32);
  }
}

TEST_F(WorkAreaTest, AMaximizedWindowKeepsItsFrameBeyondTheScreen) {
  SetMonitorAreas({kPanelAtTheBottom});
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 60, 300, 200);
  ShowWindow(window, SW_SHOWMAXIMIZED);
  EXPECT_EQ(WindowRect(window).left, -GetSystemMetrics(SM_CXFRAME));
}

TEST_F(WorkAreaTest, APanelThatAppearsMovesTheIconsItWouldCoverOutFromUnderIt) {
  const HWND window = MakeMain(WS_OVERLAPPEDWINDOW, 100, 60, 300, 200);
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  ASSERT_EQ(IconFootprint(window).bottom, 600);
  const HWND shown = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 380, 300, 200);
  Journal().clear();
  SetMonitorAreas({kPanelAtTheBottom});
  EXPECT_EQ(IconFootprint(window).bottom, 574);
  EXPECT_EQ(WindowRect(shown).bottom, 574);
  EXPECT_EQ(CountOf(window, WM_MOVE), 1);
  EXPECT_TRUE(IsIconic(window));
  // A panel that goes leaves them where they are.
  SetMonitorAreas({});
  EXPECT_EQ(IconFootprint(window).bottom, 574);
}

// A title too wide for the room beside the icon is moved along under it, and cut where it is
// wider than the work area; the icon stays where it is.
struct TitleCase {
  const char* name;
  int iconX;
  int titleLength;  // characters of the caption
  RECT work;
};
void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }

const TitleCase kTitleCases[] = {
    {"LongTitleAtTheLeftEdge", 0, 200, Rect(0, 0, 800, 600)},
    {"LongTitleAtTheRightEdge", 768, 200, Rect(0, 0, 800, 600)},
    {"ShortTitleAtTheLeftEdge", 0, 7, Rect(0, 0, 800, 600)},
    {"TitleWiderThanTheWorkArea", 40, 200, Rect(0, 0, 120, 600)},
    {"LongTitleAtTheLeftOfTheRightMonitor", 400, 200, Rect(400, 0, 800, 600)},
};

class IconTitle : public WorkAreaTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(IconTitle, IsMovedAlongAndCutNeverMovingTheIcon) {
  const TitleCase& c = GetParam();
  if (c.work.left > 0 || c.work.right < 800) {
    // The work area as a monitor of its own, with the rest of the screen beside it.
    std::vector<MonitorArea> areas = {MonitorArea{c.work, c.work}};
    if (c.work.left > 0) {
      const RECT left = Rect(0, 0, c.work.left, 600);
      areas.push_back(MonitorArea{left, left});
    }
    if (c.work.right < 800) {
      const RECT right = Rect(c.work.right, 0, 800, 600);
      areas.push_back(MonitorArea{right, right});
    }
    SetMonitorAreas(areas);
  }
  const std::string caption(static_cast<size_t>(c.titleLength), 'W');
  const HWND window = CreateWindow("Recorder", caption.c_str(), WS_OVERLAPPEDWINDOW, 100, 60, 300,
                                   200, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  MoveWindow(window, c.iconX, 300, 32, 32, TRUE);
  const RECT icon = WindowRect(window);
  EXPECT_EQ(icon.left, c.iconX);
  const RECT title = IconTitleRect(window);
  EXPECT_TRUE(Within(title, c.work)) << Text(title);
  const int wanted = IconTitleWidth(caption.c_str());
  EXPECT_EQ(title.right - title.left, std::min(wanted, c.work.right - c.work.left));
  // It still lies under the icon.
  EXPECT_LE(title.left, icon.left);
  EXPECT_GE(title.right, icon.right);
  if (title.right - title.left < (c.work.right - c.work.left) && title.left > c.work.left &&
      title.right < c.work.right) {
    EXPECT_EQ(title.left + title.right, icon.left + icon.right) << "centred where it fits";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IconTitle, ::testing::ValuesIn(kTitleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A message box is centred in the work area of its owner's monitor; one without an owner in
// the primary monitor's.
struct BoxCase {
  const char* name;
  int ownerX;      // -1: no owner
  bool ownerIcon;
  RECT work;       // where the box must be centred
};
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

const BoxCase kBoxCases[] = {
    {"OwnerOnTheLeftMonitor", 20, false, kLeftMonitor.work},
    {"OwnerOnTheRightMonitor", 450, false, kRightMonitor.work},
    {"IconOnTheRightMonitor", 450, true, kRightMonitor.work},
    {"NoOwner", -1, false, kLeftMonitor.work},
};

class BoxPlace : public WorkAreaTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxPlace, IsCentredOnTheOwnersMonitor) {
  const BoxCase& c = GetParam();
  SetMonitorAreas({kLeftMonitor, kRightMonitor});
  HWND owner = nullptr;
  if (c.ownerX >= 0) {
    owner = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.ownerX, 50, 300, 200);
    if (c.ownerIcon) {
      ShowWindow(owner, SW_SHOWMINNOACTIVE);
      MoveWindow(owner, c.ownerX, 100, 32, 32, TRUE);
    }
  }
  RECT box{};
  SetModalIdleHandler([&](HWND modal) {
    GetWindowRect(modal, &box);
    EndDialog(modal, IDOK);
  });
  MessageBox(owner, "A line of text", "Caption", MB_OK);
  ResetModalIdleHandler();
  EXPECT_TRUE(Within(box, c.work)) << Text(box);
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  EXPECT_EQ(box.left, c.work.left + (c.work.right - c.work.left - width) / 2);
  EXPECT_EQ(box.top, c.work.top + (c.work.bottom - c.work.top - height) / 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxPlace, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A dialog of an icon above a bottom panel lies wholly in the work area, clear of the icon.
constexpr char kTemplate[] =
    "DIALOG 18 28 192 136\n"
    "STYLE WS_POPUP WS_CAPTION WS_SYSMENU DS_MODALFRAME\n"
    "CAPTION \"About\"\n"
    "ITEM BUTTON 1 144 112 40 16 \"OK\" WS_CHILD WS_VISIBLE BS_DEFPUSHBUTTON WS_TABSTOP\n";
const ResourceEntry kResources[] = {
    {"DIALOG", "DLG_TEST", reinterpret_cast<const unsigned char*>(kTemplate),
     sizeof kTemplate - 1},
};

LRESULT EndingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    EndDialog(dialog, wParam);
    return TRUE;
  }
  return FALSE;
}

TEST_F(WorkAreaTest, ADialogOfAnIconAboveAPanelLiesInTheWorkAreaClearOfTheIcon) {
  SetMonitorAreas({kLeftMonitor, kRightMonitor});
  const HINSTANCE instance = CreateProgramInstance(kResources);
  const HWND owner = MakeMain(WS_OVERLAPPEDWINDOW, 20, 50, 300, 200);
  ShowWindow(owner, SW_SHOWMINNOACTIVE);
  const RECT icon = IconFootprint(owner);
  RECT dialog{};
  SetModalIdleHandler([&](HWND modal) {
    GetWindowRect(modal, &dialog);
    EndDialog(modal, IDOK);
  });
  DialogBox(instance, "DLG_TEST", owner, EndingDialogProc);
  ResetModalIdleHandler();
  EXPECT_TRUE(Within(dialog, kLeftMonitor.work)) << Text(dialog);
  const bool overlaps = dialog.left < icon.right && icon.left < dialog.right &&
                        dialog.top < icon.bottom && icon.top < dialog.bottom;
  EXPECT_FALSE(overlaps) << Text(dialog) << " covers the icon " << Text(icon);
}

}  // namespace
}  // namespace qorwin::user_test
