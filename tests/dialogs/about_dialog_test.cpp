// The About dialog opened for real from the program's template: its texts, its subclass, every
// part of its look on the framebuffer, its snapshot, its closing keys, and the end of the
// program when the template has been damaged.
#include "dialogs/about_dialog.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/control_classes.h"
#include "controls/dialog_frame.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"
#include "tests/controls/pixel_table.h"
#include "tests/controls/program_fixture.h"
#include "text/text.h"
#include "text/text_buffers.h"

namespace tarvolk_test {
namespace {

using namespace qorwin;

// The template of the program, less its notice item.
constexpr char kTemplateWithoutNotice[] =
    "DIALOG 18 28 192 136\n"
    "STYLE WS_POPUP WS_CAPTION WS_SYSMENU DS_MODALFRAME\n"
    "CAPTION \"About Dorvant\"\n"
    "ITEM QorCustom -1 8 8 176 52 \"\" WS_CHILD WS_VISIBLE 1\n"
    "ITEM STATIC 999 36 24 120 8 \"Tarvolk version 2.01\" WS_CHILD WS_VISIBLE SS_CENTER\n"
    "ITEM BUTTON 1 144 112 40 16 \"OK\" WS_CHILD WS_VISIBLE BS_DEFPUSHBUTTON WS_GROUP WS_TABSTOP\n";

// A surface's pixels together with where the client area of the window starts in it.
struct Capture {
  Surface surface;
  POINT origin{0, 0};
  RECT client{};
};

Capture CaptureClient(HWND window) {
  Capture capture;
  const Surface* surface = WindowSurface(window);
  if (surface != nullptr) capture.surface = *surface;
  capture.origin = ClientOrigin(window);
  GetClientRect(window, &capture.client);
  return capture;
}

std::string ItemText(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// The picture the platform's drawing gives for `text` in black on light gray inside a block of
// `width` by `height`, placed as a static control of `format` places it.
ExpectedPicture RenderedText(const char* text, int width, int height, UINT format) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT area{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  DrawText(dc, text, -1, &area, format | DT_WORDBREAK);
  ExpectedPicture picture(width, height, kLightGray, {});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF colour = GetPixel(dc, x, y);
      const uint32_t rgb = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
      picture.Paint({x, x, y, y, rgb});
    }
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return picture;
}

// The picture of bitmap or icon resource `name` of the program.
ExpectedPicture ResourcePicture(HINSTANCE instance, const char* type, const char* name) {
  const std::string_view text = FindResourceText(instance, type, name);
  Surface image;
  std::vector<uint8_t> opaque;
  std::string error;
  EXPECT_TRUE(ParseBitmapText(text, std::string_view(type) == "ICON", &image, &opaque, &error))
      << error;
  ExpectedPicture picture(image.width, image.height, kBlack, {});
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) picture.Paint({x, x, y, y, image.At(x, y) & 0xFFFFFF});
  }
  return picture;
}

// A sunken one-pixel frame over the block of `width` by `height` pixels, inside left alone.
ExpectedPicture SunkenOutline(int width, int height) {
  ExpectedPicture picture(width, height, ExpectedPicture::kIgnored,
                          {{0, width - 2, 0, 0, kPenGray},
                           {0, 0, 0, height - 2, kPenGray},
                           {width - 1, width - 1, 0, height - 1, kWhite},
                           {0, width - 1, height - 1, height - 1, kWhite}});
  return picture;
}

// Whether the block shows the dotted background: light gray with one white dot in every two by
// two cell, all dots at the same place in their cells.
::testing::AssertionResult ShowsDots(const Capture& capture, int left, int top, int right,
                                     int bottom) {
  std::optional<std::pair<int, int>> phase;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const uint32_t colour = capture.surface.At(capture.origin.x + x, capture.origin.y + y) & 0xFFFFFF;
      if (colour == kWhite && !phase) phase = std::make_pair(x % 2, y % 2);
    }
  }
  if (!phase) return ::testing::AssertionFailure() << "no white dot at all";
  ExpectedPicture dots(right - left + 1, bottom - top + 1, kLightGray, {});
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (x % 2 == phase->first && y % 2 == phase->second) {
        dots.Paint({x - left, x - left, y - top, y - top, kWhite});
      }
    }
  }
  return MatchesPicture(capture.surface, capture.origin.x + left, capture.origin.y + top, dots);
}

// Reads a PNG file into a surface.
bool ReadPng(const std::string& path, Surface* surface) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  surface->width = static_cast<int>(image.width);
  surface->height = static_cast<int>(image.height);
  surface->pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (size_t i = 0; i < surface->pixels.size(); ++i) {
    surface->pixels[i] = (bytes[i * 3] << 16) | (bytes[i * 3 + 1] << 8) | bytes[i * 3 + 2];
  }
  return true;
}

class AboutDialogTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    StartInstance();
    ASSERT_EQ(tarvolk::RegisterControlClasses(instance_, nullptr), 0);
    owner_ = MakeHost(64, 64, Stock(LTGRAY_BRUSH));
    baselineInstances_ = qorwin::testing::LiveProcInstances();
  }

  void TearDown() override {
    ResetModalIdleHandler();
    tarvolk::OldDialogProc = nullptr;
    tarvolk::DialogSubclassProc = nullptr;
    ProgramFixture::TearDown();
  }

  // Runs `whileOpen` once the modal About box is up and waiting, then closes it with `key`.
  void OpenAboutBox(std::function<void(HWND)> whileOpen, UINT key = VK_RETURN) {
    int idles = 0;
    SetModalIdleHandler([&](HWND dialog) {
      if (++idles == 1) {
        whileOpen(dialog);
        input::PressKey(key);
      } else if (idles > 5) {
        ADD_FAILURE() << "the key did not close the dialog";
        EndDialog(dialog, 0);
      }
    });
    tarvolk::ShowAboutBox(owner_);
    ResetModalIdleHandler();
    EXPECT_EQ(idles >= 1, true) << "the dialog never waited";
  }

  HWND owner_ = nullptr;
  int baselineInstances_ = 0;
};

TEST_F(AboutDialogTest, InitialisationWritesTheTextsAndInstallsTheBevel) {
  lstrcpy(tarvolk::VersionText, "2.01");
  lstrcpy(tarvolk::NoticeText, "Notice for this test");
  HWND dialog = CreateDialog(instance_, "DLG_ABOUT", owner_, tarvolk::ABOUTPROC);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ItemText(dialog, tarvolk::kVersionItem), "Tarvolk version 2.01");
  EXPECT_EQ(ItemText(dialog, tarvolk::kNoticeItem), "Notice for this test");
  EXPECT_EQ(reinterpret_cast<WindowProc>(GetWindowLong(dialog, GWL_WNDPROC)), tarvolk::QORDLGPROC);
  EXPECT_EQ(tarvolk::OldDialogProc, DefDlgProc);
  EXPECT_EQ(tarvolk::DialogSubclassProc, tarvolk::QORDLGPROC);
  EXPECT_EQ(qorwin::testing::LiveProcInstances(), baselineInstances_ + 1);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK)) << "TRUE gives the OK button the focus";
  DestroyWindow(dialog);
}

// OK and Esc end the dialog alike and take the subclass away again; other commands do nothing.
struct CommandCase {
  const char* name;
  WPARAM command;
  bool ends;
};

const CommandCase kCommandCases[] = {
    {"Ok", IDOK, true},
    {"Cancel", IDCANCEL, true},
    {"VersionItem", 999, false},
    {"Three", 3, false},
};

class AboutCommands : public AboutDialogTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(AboutCommands, EndOrIgnore) {
  const CommandCase& command = GetParam();
  HWND dialog = CreateDialog(instance_, "DLG_ABOUT", owner_, tarvolk::ABOUTPROC);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  EXPECT_EQ(tarvolk::ABOUTPROC(dialog, WM_COMMAND, command.command, 0),
            command.ends ? TRUE : FALSE);
  const auto procedure = reinterpret_cast<WindowProc>(GetWindowLong(dialog, GWL_WNDPROC));
  if (command.ends) {
    EXPECT_EQ(procedure, DefDlgProc);
    EXPECT_EQ(qorwin::testing::LiveProcInstances(), baselineInstances_);
    EXPECT_FALSE(IsWindowVisible(dialog));
  } else {
    EXPECT_EQ(procedure, tarvolk::QORDLGPROC);
    EXPECT_EQ(qorwin::testing::LiveProcInstances(), baselineInstances_ + 1);
    EXPECT_TRUE(IsWindowVisible(dialog));
  }
  DestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(Commands, AboutCommands, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutDialogTest, ControlColoursComeFromTheSuite) {
  HWND dialog = CreateDialog(instance_, "DLG_ABOUT", owner_, tarvolk::ABOUTPROC);
  ASSERT_NE(dialog, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SetBkMode(dc, OPAQUE);
  const WPARAM token = WParamFromDC(dc);
  EXPECT_EQ(tarvolk::ABOUTPROC(dialog, WM_CTLCOLOR, token, MAKELPARAM(0, CTLCOLOR_EDIT)), 0);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(tarvolk::ABOUTPROC(dialog, WM_CTLCOLOR, token, MAKELPARAM(0, CTLCOLOR_DLG)),
            reinterpret_cast<LRESULT>(tarvolk::PatternBrush));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(tarvolk::ABOUTPROC(dialog, WM_CTLCOLOR, token, MAKELPARAM(0, CTLCOLOR_STATIC)),
            reinterpret_cast<LRESULT>(Stock(LTGRAY_BRUSH)));
  DeleteDC(dc);
  DestroyWindow(dialog);
}

// Esc and Enter both close the modal box, with the subclass and its callable instance gone.
struct KeyCase {
  const char* name;
  UINT key;
  int result;
};

const KeyCase kKeyCases[] = {
    {"Enter", VK_RETURN, IDOK},
    {"Escape", VK_ESCAPE, IDCANCEL},
};

class AboutKeys : public AboutDialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(AboutKeys, CloseTheModalBox) {
  const KeyCase& key = GetParam();
  HWND seen = nullptr;
  int idles = 0;
  SetModalIdleHandler([&](HWND dialog) {
    if (++idles == 1) {
      seen = dialog;
      EXPECT_EQ(reinterpret_cast<WindowProc>(GetWindowLong(dialog, GWL_WNDPROC)),
                tarvolk::QORDLGPROC);
      EXPECT_FALSE(IsWindowEnabled(owner_));
      input::PressKey(key.key);
    } else if (idles > 5) {
      ADD_FAILURE() << "the key did not close the dialog";
      EndDialog(dialog, 0);
    }
  });
  const DialogProc procedure = MakeProcInstance(tarvolk::ABOUTPROC, instance_);
  EXPECT_EQ(DialogBox(instance_, "DLG_ABOUT", owner_, procedure), key.result);
  FreeProcInstance(procedure);
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(qorwin::testing::LiveProcInstances(), baselineInstances_);
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every part of the box's look, on the framebuffer of the dialog as it waits for the user.
class AboutLook : public AboutDialogTest {
 protected:
  void CheckLook(const Capture& look) {
    ASSERT_EQ(look.client.right, 384);   // 192 dialog units of 2 pixels
    ASSERT_EQ(look.client.bottom, 272);  // 136 dialog units of 2 pixels
    const int w = 384;
    const int h = 272;
    auto at = [&](int x, int y, const ExpectedPicture& picture) {
      return MatchesPicture(look.surface, look.origin.x + x, look.origin.y + y, picture);
    };

    // The raised bevel along the inside of the client area; the separator, a child painted
    // after the dialog, runs across it from edge to edge.
    ExpectedPicture bevel(w, h, ExpectedPicture::kIgnored,
                          {{0, w - 1, 0, 0, kWhite},
                           {0, 0, 1, h - 1, kWhite},
                           {1, w - 2, 1, 1, kWhite},
                           {1, 1, 2, h - 2, kWhite},
                           {w - 1, w - 1, 1, h - 2, kPenGray},
                           {1, w - 1, h - 1, h - 1, kPenGray},
                           {w - 2, w - 2, 2, h - 3, kPenGray},
                           {2, w - 2, h - 2, h - 2, kPenGray},
                           {0, w - 1, 200, 200, kPenGray},
                           {0, w - 1, 201, 201, kWhite}});
    EXPECT_TRUE(at(0, 0, bevel)) << "bevel and separator";

    // The dotted background where no item lies: between the panels, and between the lower
    // panel and the separator.
    EXPECT_TRUE(ShowsDots(look, 2, 2, 381, 15)) << "above the panels";
    EXPECT_TRUE(ShowsDots(look, 2, 121, 381, 135)) << "between the panels";
    EXPECT_TRUE(ShowsDots(look, 2, 185, 381, 199)) << "above the separator";
    EXPECT_TRUE(ShowsDots(look, 274, 202, 286, 269)) << "between the logo and the button";

    // The two sunken panels and the separator.
    EXPECT_TRUE(at(16, 16, SunkenOutline(352, 104))) << "title panel";
    EXPECT_TRUE(at(16, 136, SunkenOutline(352, 48))) << "persona panel";

    // The icon, as its resource draws it.
    EXPECT_TRUE(at(24, 24, ResourcePicture(instance_, "ICON", "ICON_1"))) << "icon";

    // The texts, each as the platform draws it in its place.
    EXPECT_TRUE(at(72, 24, RenderedText("Dorvant", 240, 16, DT_CENTER))) << "title";
    EXPECT_TRUE(at(72, 48, RenderedText("Tarvolk version 2.01", 240, 16, DT_CENTER)))
        << "version";
    EXPECT_TRUE(at(32, 72, RenderedText("Copyright (C) 1994-2026 Qor Works", 320, 16, DT_CENTER)))
        << "first notice line";
    EXPECT_TRUE(at(72, 96, RenderedText(tarvolk::kNoticeLine, 240, 16, DT_CENTER)))
        << "second notice line";
    const std::optional<std::string> persona =
        Cp932FromUtf8("あたしは、ファイルを圧縮、復元しまーす。");
    ASSERT_TRUE(persona);
    EXPECT_TRUE(at(24, 144, RenderedText(persona->c_str(), 336, 32, DT_LEFT))) << "persona line";

    // The green lamp above the button, and the logo centred in its panel.
    ExpectedPicture lamp(80, 8, kGreen,
                         {{0, 78, 0, 0, kPenGray},
                          {0, 0, 0, 6, kPenGray},
                          {79, 79, 0, 7, kWhite},
                          {0, 79, 7, 7, kWhite}});
    EXPECT_TRUE(at(288, 216, lamp)) << "lamp";
    EXPECT_TRUE(at(16, 216, SunkenOutline(256, 40))) << "logo panel";
    EXPECT_TRUE(at(16 + 96, 216 + 4, ResourcePicture(instance_, "BITMAP", "QOR_LOGO"))) << "logo";
  }
};

TEST_F(AboutLook, EveryPartShowsAndTheSnapshotHoldsIt) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvolk-about-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path snapshots = pattern;
  setenv("QORWIN_SNAPSHOTS", snapshots.c_str(), 1);
  qorwin::testing::ResetDisplay();

  Capture look;
  OpenAboutBox([&](HWND dialog) { look = CaptureClient(dialog); });
  unsetenv("QORWIN_SNAPSHOTS");
  CheckLook(look);

  // The snapshot written when the box was shown holds the same pixels.
  const std::vector<std::string> paths = headless::SnapshotPaths();
  ASSERT_FALSE(paths.empty());
  const std::string& path = paths.back();
  EXPECT_NE(path.find("dialog"), std::string::npos) << path;
  Surface written;
  ASSERT_TRUE(ReadPng(path, &written)) << path;
  EXPECT_EQ(written.width, look.surface.width);
  EXPECT_EQ(written.height, look.surface.height);
  EXPECT_TRUE(written.pixels == look.surface.pixels) << "the snapshot differs from the window";

  // TARVOLK_KEEP_SNAPSHOTS names a directory to keep a copy in, for a person to look at.
  if (const char* keep = std::getenv("TARVOLK_KEEP_SNAPSHOTS")) {
    std::filesystem::copy_file(path, std::filesystem::path(keep) / "about-dialog.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::error_code ignored;
  std::filesystem::remove_all(snapshots, ignored);
  qorwin::testing::ResetDisplay();
}

TEST_F(AboutLook, SecondOpeningLooksTheSame) {
  Capture first;
  Capture second;
  OpenAboutBox([&](HWND dialog) { first = CaptureClient(dialog); }, VK_ESCAPE);
  OpenAboutBox([&](HWND dialog) { second = CaptureClient(dialog); }, VK_RETURN);
  CheckLook(second);
  ASSERT_EQ(first.client.right, second.client.right);
  ASSERT_EQ(first.client.bottom, second.client.bottom);
  ExpectedPicture firstClient(first.client.right, first.client.bottom, kBlack, {});
  for (int y = 0; y < first.client.bottom; ++y) {
    for (int x = 0; x < first.client.right; ++x) {
      firstClient.Paint({x, x, y, y, first.surface.At(first.origin.x + x, first.origin.y + y) & 0xFFFFFF});
    }
  }
  EXPECT_TRUE(MatchesPicture(second.surface, second.origin.x, second.origin.y, firstClient));
  EXPECT_EQ(qorwin::testing::LiveProcInstances(), baselineInstances_);
}

TEST_F(AboutDialogTest, ShowAboutBoxFillsTheTextBuffers) {
  tarvolk::VersionText[0] = '\0';
  tarvolk::NoticeText[0] = '\0';
  std::string version;
  std::string notice;
  OpenAboutBox([&](HWND dialog) {
    version = ItemText(dialog, tarvolk::kVersionItem);
    notice = ItemText(dialog, tarvolk::kNoticeItem);
  });
  EXPECT_STREQ(tarvolk::VersionText, "2.01");
  EXPECT_STREQ(tarvolk::NoticeText, tarvolk::kNoticeLine);
  EXPECT_EQ(version, "Tarvolk version 2.01");
  EXPECT_EQ(notice, tarvolk::kNoticeLine);
}

// The About box of the program's icon, wherever the icon lies: on the screen, and clear of the
// icon and of the short name under it (the template alone would put it over them).
struct IconPlaceCase {
  const char* name;
  int screenWidth, screenHeight;
  int x, y;  // where the icon is moved; -1: the platform's own place along the bottom
};
void PrintTo(const IconPlaceCase& c, std::ostream* out) { *out << c.name; }

const IconPlaceCase kIconPlaces[] = {
    {"PlatformsPlace", 640, 480, -1, -1},   {"TopLeft", 640, 480, 0, 0},
    {"TopRight", 640, 480, 608, 0},         {"BottomLeft", 640, 480, 0, 428},
    {"BottomRight", 640, 480, 608, 428},    {"RightOfTheMiddleOn800", 800, 600, 450, 250},
    {"PlatformsPlaceOn800", 800, 600, -1, -1}, {"BottomRightOn800", 800, 600, 768, 548},
};

class AboutOfTheIcon : public AboutDialogTest,
                       public ::testing::WithParamInterface<IconPlaceCase> {};

TEST_P(AboutOfTheIcon, OpensOnTheScreenBesideTheIconAndItsName) {
  const IconPlaceCase& c = GetParam();
  SetScreenSize(c.screenWidth, c.screenHeight);
  SetWindowText(owner_, "Tarvolk");
  ShowWindow(owner_, SW_SHOWMINNOACTIVE);
  if (c.x >= 0) MoveWindow(owner_, c.x, c.y, 32, 32, TRUE);
  RECT icon;
  GetWindowRect(owner_, &icon);
  const RECT title = IconTitleRect(owner_);
  ASSERT_FALSE(title.right <= title.left) << "the icon shows its name";
  RECT frame{};
  OpenAboutBox([&](HWND dialog) { GetWindowRect(dialog, &frame); });
  EXPECT_GE(frame.left, 0);
  EXPECT_GE(frame.top, 0);
  EXPECT_LE(frame.right, c.screenWidth);
  EXPECT_LE(frame.bottom, c.screenHeight);
  for (const RECT& covered : {icon, title}) {
    EXPECT_FALSE(frame.left < covered.right && covered.left < frame.right &&
                 frame.top < covered.bottom && covered.top < frame.bottom)
        << "the box (" << frame.left << ", " << frame.top << ") covers (" << covered.left << ", "
        << covered.top << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AboutOfTheIcon, ::testing::ValuesIn(kIconPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// The template's own notice line is the one the program writes there, so that the box reads
// the same before and after its initialisation.
TEST_F(AboutDialogTest, TemplateCarriesTheProgramsNoticeLine) {
  HWND dialog = CreateDialog(instance_, "DLG_ABOUT", owner_,
                             [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return FALSE; });
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ItemText(dialog, tarvolk::kNoticeItem), tarvolk::kNoticeLine);
  EXPECT_EQ(ItemText(dialog, tarvolk::kVersionItem), "Tarvolk version 2.01");
  DestroyWindow(dialog);
}

// The text message 15 shows for "DLG_ABOUT", worked out before the child's end.
char expectedMessage15[256];

// Run in the child process the death test makes, when it ends: names the box it was shown
// last, so that the parent can tell from its standard error. Exit handlers run in the reverse
// order of their registration, so everything used here was made before it was registered.
void ReportLastBox() {
  const qorwin::testing::UserEvent* last = nullptr;
  bool beeped = false;
  for (const auto& event : qorwin::testing::UserEvents()) {
    if (event.kind == qorwin::testing::UserEventKind::Beep && last == nullptr) beeped = true;
    if (event.kind == qorwin::testing::UserEventKind::Box) last = &event;
  }
  if (last == nullptr) {
    std::fprintf(stderr, "no box was shown\n");
    return;
  }
  const bool message15 = last->text == expectedMessage15;
  char ownerClass[64] = "";
  GetClassName(last->owner, ownerClass, sizeof ownerClass);
  std::fprintf(stderr, "last box: %s, beep %s, owner %s, style 0x%X\n",
               message15 ? "message 15 naming DLG_ABOUT" : "another text",
               beeped ? "first" : "missing", ownerClass, last->style);
}

void PrepareReport() {
  char message[256];
  LoadString(tarvolk::ProgramInstance, 15, message, sizeof message);
  lstrcpy(expectedMessage15, tarvolk::FormatText(message, "DLG_ABOUT"));
  qorwin::testing::ClearUserEvents();
  std::atexit(ReportLastBox);
}

using AboutDialogDeathTest = AboutDialogTest;

TEST_F(AboutDialogDeathTest, TemplateWithoutNoticeItemEndsTheProgram) {
  resources_.Put("DIALOG", "DLG_ABOUT", kTemplateWithoutNotice);
  StartInstance();
  // A parent on Linux sees the low eight bits of the status: 9999 & 0xFF = 15.
  static_assert((tarvolk::kDamagedTemplateExitCode & 0xFF) == 15);
  EXPECT_EXIT(
      {
        PrepareReport();
        tarvolk::ShowAboutBox(owner_);
      },
      ::testing::ExitedWithCode(tarvolk::kDamagedTemplateExitCode & 0xFF),
      "last box: message 15 naming DLG_ABOUT, beep first, owner #32770, style 0x10");
}

}  // namespace
}  // namespace tarvolk_test
