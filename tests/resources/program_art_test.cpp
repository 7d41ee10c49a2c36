// The program's pictures, accelerator table and About template, as the platform loads them from
// the program's real resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/resources.h"
#include "platform/user/user.h"
#include "resources/program_resources.h"

namespace {

using namespace qorwin;

// Loads the pictures, the accelerator table and the class icon out of the real program resources
// and checks what comes back. The picture tests go through Load, which parses the resource text
// into a Picture, and then compare single pixels, colour sets or neighbourhoods. The accelerator
// tests build a window whose procedure notes system commands in a shared vector, press a key and
// pump the queue until it is empty. That vector and the window state outlive a single case, so the
// fixture resets them around each one.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kLightGray = 0xC0C0C0;
constexpr uint32_t kDarkGray = 0x808080;
constexpr uint32_t kYellow = 0xFFFF00;

// The static local creates the instance on the first call, and later calls return the same handle.
HINSTANCE Program() {
  static HINSTANCE instance = CreateProgramInstance(tarvolk::ProgramResources());
  return instance;
}

// A parsed picture; opaque is filled for icons and stays empty for bitmaps. Both accessors mask
// pixels to their low 24 bits, so whatever the top byte holds cannot upset a comparison with the
// colour constants.
struct Picture {
  Surface image;
  std::vector<uint8_t> opaque;
  uint32_t At(int x, int y) const { return image.At(x, y) & 0xFFFFFF; }
  std::set<uint32_t> Colours() const {
    std::set<uint32_t> colours;
    for (uint32_t pixel : image.pixels) colours.insert(pixel & 0xFFFFFF);
    return colours;
  }
};

// A parse failure is reported with the parser's message but does not end the test, because
// EXPECT_TRUE goes on and the picture is returned as it stands. The callers therefore assert the
// size before looping over pixels.
Picture Load(const char* type, const char* name) {
  Picture picture;
  std::string error;
  const bool icon = std::string(type) == "ICON";
  EXPECT_TRUE(ParseBitmapText(FindResourceText(Program(), type, name), icon, &picture.image,
                              icon ? &picture.opaque : nullptr, &error))
      << name << ": " << error;
  return picture;
}

TEST(PatternBitmap, WhiteDotsAtOddColumnsOfOddRows) {
  const Picture pattern = Load("BITMAP", "WHGRAY_PTN");
  ASSERT_EQ(pattern.image.width, 24);
  ASSERT_EQ(pattern.image.height, 24);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      // Both coordinates must be odd for a dot: (1, 1) is white, while (1, 2) and (2, 1) stay
      // light gray.
      const uint32_t want = (x % 2 == 1 && y % 2 == 1) ? kWhite : kLightGray;
      ASSERT_EQ(pattern.At(x, y), want) << "(" << x << ", " << y << ")";
    }
  }
  // Also goes through the public call that yields a handle; the handle belongs to the test, which
  // deletes it.
  HBITMAP loaded = LoadBitmap(Program(), "WHGRAY_PTN");
  EXPECT_NE(loaded, nullptr);
  DeleteObject(loaded);
}

TEST(LogoBitmap, WhiteLetteringWithAShadowToTheLowerRight) {
  const Picture logo = Load("BITMAP", "QOR_LOGO");
  ASSERT_EQ(logo.image.width, 64);
  ASSERT_EQ(logo.image.height, 32);
  // Comparing whole sets fails on an extra colour as well as on a missing one.
  EXPECT_EQ(logo.Colours(), (std::set<uint32_t>{kLightGray, kWhite, kBlack}));
  // Light gray all round, so the lettering sits on the panel's colour.
  for (int x = 0; x < 64; ++x) {
    EXPECT_EQ(logo.At(x, 0), kLightGray);
    EXPECT_EQ(logo.At(x, 31), kLightGray);
  }
  for (int y = 0; y < 32; ++y) {
    EXPECT_EQ(logo.At(0, y), kLightGray);
    EXPECT_EQ(logo.At(63, y), kLightGray);
  }
  // Every black pixel is the shadow of lettering up and to the left of it.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      if (logo.At(x, y) != kBlack) continue;
      bool castByLettering = false;
      // The shadow may lie one or two pixels down the diagonal: black at (10, 10) needs white at
      // (9, 9) or (8, 8). The bounds test keeps x - d and y - d from going negative near the top
      // and left edges.
      for (int d = 1; d <= 2; ++d) {
        if (x >= d && y >= d && logo.At(x - d, y - d) == kWhite) castByLettering = true;
      }
      EXPECT_TRUE(castByLettering) << "stray black at (" << x << ", " << y << ")";
    }
  }
}

// The icon's raised tile: each edge band and its colour, the mitred corners included.
struct IconEdgeCase {
  const char* name;
  int x;
  int y;
  uint32_t colour;
};

// The bevel is two pixels wide, and light and shadow meet on a diagonal at two corners: (30, 0) is
// still white but (31, 1) is dark gray, and likewise (0, 31) against (1, 31). The face covers 2 to
// 29 in both directions.
const IconEdgeCase kIconEdgeCases[] = {
    {"TopLeft", 0, 0, kWhite},          {"TopInner", 15, 1, kWhite},
    {"LeftInner", 1, 15, kWhite},       {"TopRightLight", 30, 0, kWhite},
    {"TopRightShadow", 31, 1, kDarkGray}, {"BottomLeftLight", 0, 31, kWhite},
    {"BottomLeftShadow", 1, 31, kDarkGray}, {"RightInner", 30, 15, kDarkGray},
    {"BottomInner", 15, 30, kDarkGray}, {"BottomRight", 31, 31, kDarkGray},
    {"FaceTopLeft", 2, 2, kLightGray},  {"FaceBottomRight", 29, 29, kLightGray},
};

class IconEdges : public ::testing::TestWithParam<IconEdgeCase> {};

TEST_P(IconEdges, Colour) {
  const Picture icon = Load("ICON", "ICON_1");
  EXPECT_EQ(icon.At(GetParam().x, GetParam().y), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Pixels, IconEdges, ::testing::ValuesIn(kIconEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Icon, OpaqueTileWithOutlinedYellowLettersOnTwoLines) {
  const Picture icon = Load("ICON", "ICON_1");
  ASSERT_EQ(icon.image.width, 32);
  ASSERT_EQ(icon.image.height, 32);
  for (uint8_t drawn : icon.opaque) ASSERT_EQ(drawn, 1) << "the icon has no transparent pixel";
  EXPECT_EQ(icon.Colours(), (std::set<uint32_t>{kWhite, kLightGray, kDarkGray, kYellow, kBlack}));
  for (int i = 0; i < 32; ++i) {
    EXPECT_NE(icon.At(i, 0), kLightGray);
    EXPECT_NE(icon.At(i, 1), kLightGray);
    EXPECT_NE(icon.At(0, i), kLightGray);
    EXPECT_NE(icon.At(1, i), kLightGray);
    // The shadow line starts at 2, because (30, 0) belongs to the white top edge. Clamping with
    // max makes i = 0, 1 and 2 all look at the same pixel.
    EXPECT_EQ(icon.At(30, std::max(i, 2)), kDarkGray);
    EXPECT_EQ(icon.At(std::max(i, 2), 30), kDarkGray);
  }
  // Inside the edges: yellow letters, each wholly outlined in black, and no black elsewhere.
  std::vector<int> yellowRows(32, 0);
  // Staying within 2 to 29 keeps the 3 by 3 neighbourhood inside the image, as it then reaches
  // only 1 to 30. Diagonal neighbours count too, so an outline open at a corner fails.
  for (int y = 2; y < 30; ++y) {
    for (int x = 2; x < 30; ++x) {
      const uint32_t colour = icon.At(x, y);
      bool nextToYellow = false;
      bool nextToFace = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          nextToYellow |= icon.At(x + dx, y + dy) == kYellow;
          nextToFace |= icon.At(x + dx, y + dy) == kLightGray;
        }
      }
      if (colour == kYellow) {
        ++yellowRows[y];
        EXPECT_FALSE(nextToFace) << "yellow touches the face at (" << x << ", " << y << ")";
      }
      if (colour == kBlack) {
        EXPECT_TRUE(nextToYellow) << "stray black at (" << x << ", " << y << ")";
      }
    }
  }
  // Two bands of lettering with a row free of it between them.
  int bands = 0;
  for (int y = 2; y < 30; ++y) {
    // A band begins where a row with yellow follows one without: counts of 0, 5, 5, 0, 4 make two
    // bands. Row 1 is never counted and stays 0, so lettering that starts on row 2 is still seen.
    if (yellowRows[y] > 0 && yellowRows[y - 1] == 0) ++bands;
  }
  EXPECT_EQ(bands, 2);
}

TEST(Icon, LoadsAsTheClassIcon) { EXPECT_NE(LoadIcon(Program(), "ICON_1"), nullptr); }

// F1 alone gives the About item of the system menu; with a modifier, or another key, nothing.
struct KeyCase {
  const char* name;
  UINT key;
  input::Modifiers modifiers;
  bool opensAbout;
};

const KeyCase kKeyCases[] = {
    {"F1", VK_F1, input::Modifiers::None, true},
    {"ShiftF1", VK_F1, input::Modifiers::Shift, false},
    {"ControlF1", VK_F1, input::Modifiers::Control, false},
    {"AltF1", VK_F1, input::Modifiers::Alt, false},
    {"F2", VK_F2, input::Modifiers::None, false},
};

// Global because the window procedure is a plain function that cannot reach the fixture. SetUp
// must clear it, or a command from an earlier case would be counted again.
std::vector<WPARAM> systemCommands;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Returning 0 here keeps the command from the default procedure, so it is recorded and not
  // carried out.
  if (message == WM_SYSCOMMAND) {
    systemCommands.push_back(wParam);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class AcceleratorKeys : public ::testing::TestWithParam<KeyCase> {
 protected:
  // The test body neither destroys its window nor unregisters its class, and each case registers
  // the same class name, so the user state is reset before and after.
  void SetUp() override {
    setenv("QORWIN_DISPLAY", "headless", 1);
    qorwin::testing::ResetUser();
    systemCommands.clear();
  }
  void TearDown() override { qorwin::testing::ResetUser(); }
};

TEST_P(AcceleratorKeys, OnlyF1OpensTheAboutBox) {
  const KeyCase& key = GetParam();
  WNDCLASS main{};
  main.lpfnWndProc = RecordingProc;
  main.hInstance = Program();
  main.lpszClassName = "AcceleratorHost";
  ASSERT_NE(RegisterClass(&main), 0);
  HWND window = CreateWindow("AcceleratorHost", "Tarvolk", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                             200, 100, nullptr, nullptr, Program(), nullptr);
  ASSERT_NE(window, nullptr);
  HMENU menu = GetSystemMenu(window, FALSE);
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  // TranslateAccelerator sends WM_SYSCOMMAND when the command is an item of the system menu and
  // WM_COMMAND otherwise. Without this item the recording procedure would not see 999 as a system
  // command.
  AppendMenu(menu, MF_STRING, 999, "About");
  // Keyboard input goes to the focus window, so this must come before the key press.
  SetActiveWindow(window);
  SetFocus(window);
  HACCEL table = LoadAccelerators(Program(), "ACCS_1");
  ASSERT_NE(table, nullptr);

  input::PressKey(key.key, key.modifiers);
  MSG message{};
  // PeekMessage returns false on an empty queue where GetMessage would wait, so the loop ends by
  // itself.
  while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A translated key has already been sent to the window as a command and must not be dispatched
    // as well.
    if (!TranslateAccelerator(window, table, &message)) {
      TranslateMessage(&message);
      DispatchMessage(&message);
    }
  }
  const bool opened = std::count(systemCommands.begin(), systemCommands.end(), 999) == 1;
  EXPECT_EQ(opened, key.opensAbout);
}

INSTANTIATE_TEST_SUITE_P(Keys, AcceleratorKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
