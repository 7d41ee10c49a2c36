// Message boxes as they are shown: a real modal box of each kind, answered by the headless
// policy, written as a PNG snapshot into a fresh directory and read back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/user/message_box_paint.h"
#include "platform/user/user.h"
#include "tests/platform/display/png_reader.h"
#include "tests/platform/gdi/temp_directory.h"
#include "tests/support/environment_guard.h"

namespace {

using namespace qorwin;

constexpr uint32_t kCaptionBlue = 0x000080;
constexpr uint32_t kButtonFace = 0xC0C0C0;

struct BoxCase {
  const char* name;
  const char* text;  // CP932
  UINT style;
  int answer;            // what the policy presses: the default button
  uint32_t iconColour;   // the face of the icon
  int buttons;
};

const BoxCase kBoxCases[] = {
    // "Don't look! I can't be opened..."
    {"ExclamationWithOk",
     "\x8C\xA9\x82\xBF\x82\xE1\x82\xA2\x82\xE2\x81\x49\r"
     "\x82\xA0\x82\xBD\x82\xB5\x82\xCD\x8A\x4A\x82\xAF\x82\xC8\x82\xA2\x82\xCC...",
     MB_ICONEXCLAMATION | MB_OK, IDOK, 0xFFFF00, 1},
    // "I can't move... try restarting Windows."
    {"StopWithOk",
     "\x82\xA0\x81\x5B\x82\xF1\x81\x41\x82\xA0\x82\xBD\x82\xB5\x90\x67\x93\xAE\x82\xAB\x82\xC5"
     "\x82\xAB\x82\xC8\x82\xA2\x82\xCC...\r\x82\xC6\x82\xE8\x82\xA0\x82\xA6\x82\xB8\x81\x41"
     "Windows \x82\xF0\x8D\xC4\x8B\x4E\x93\xAE\x82\xB5\x82\xC4\x82\xDD\x82\xC4\x82\xCB\x81\x42",
     MB_ICONHAND | MB_OK, IDOK, 0xFF0000, 1},
    // "I can't get memory..."
    {"QuestionWithRetryAndCancel",
     "\x82\xA2\x82\xE2\x81\x5B\x82\xF1\x81\x41\x83\x81\x83\x82\x83\x8A\x82\xAA\x8A\x6D\x95\xDB"
     "\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x82\xED...",
     MB_ICONQUESTION | MB_RETRYCANCEL, IDRETRY, 0x008000, 2},
    // "File C:\AAA...A.TXT not found; I am sad", a name of 140 characters without a blank.
    {"ExclamationWithALongName",
     "\x83\x74\x83\x40\x83\x43\x83\x8B C:\\"
     "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
     "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA.TXT \x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE7"
     "\x82\xC8\x82\xA2\x82\xED\x81\x42\r\x82\xA0\x82\xBD\x82\xB5\x82\xCD\x81\x41\x82\xA9"
     "\x82\xC8\x82\xB5\x82\xA2...",
     MB_ICONEXCLAMATION | MB_OK, IDOK, 0xFFFF00, 1},
};

class MessageBoxSnapshot : public ::testing::TestWithParam<BoxCase> {
 protected:
  void SetUp() override {
    // QORWIN_KEEP_SNAPSHOTS names a directory that keeps the pictures for a person to look at.
    const char* keep = std::getenv("QORWIN_KEEP_SNAPSHOTS");
    directory_ = keep != nullptr && *keep != '\0'
                     ? std::filesystem::path(keep) / GetParam().name
                     : temp_.Path() / "snapshots";
    std::filesystem::remove_all(directory_);
    environment_.Set("QORWIN_SNAPSHOTS", directory_.c_str());
    environment_.Set("QORWIN_BOX_LOG", "0");
    environment_.Set("QORWIN_DISPLAY", "headless");
    environment_.Set("QORWIN_BOX_ANSWERS", nullptr);
    qorwin::testing::ResetUser();
    qorwin::testing::ResetDisplay();
  }
  void TearDown() override {
    environment_.Restore();
    qorwin::testing::ResetUser();
    qorwin::testing::ResetDisplay();
  }

  qorwin_test::TempDirectory temp_;
  std::filesystem::path directory_;

 private:
  test_support::EnvironmentGuard environment_;
};

int Count(const Surface& surface, uint32_t colour, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, surface.height); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, surface.width); ++x) {
      count += surface.At(x, y) == colour ? 1 : 0;
    }
  }
  return count;
}

TEST_P(MessageBoxSnapshot, DrawnWithCaptionIconTextAndButtons) {
  const BoxCase& c = GetParam();
  EXPECT_EQ(MessageBox(nullptr, c.text, "Tarvolk", c.style), c.answer);

  std::vector<std::string> paths = headless::SnapshotPaths();
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(std::filesystem::path(paths[0]).filename(), "0001-messagebox.png");
  std::optional<Surface> box = qorwin_test::ReadPng(paths[0]);
  ASSERT_TRUE(box.has_value());

  // The box is laid out as LayoutMessageBox says, inside its frame and caption.
  MessageBoxLayout layout{};
  layout.text = c.text;
  layout.caption = "Tarvolk";
  layout.style = c.style;
  layout.buttonCount = c.buttons;
  LayoutMessageBox(layout);
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  const int clientTop = frame + GetSystemMetrics(SM_CYCAPTION) - 1;
  ASSERT_EQ(box->width, layout.clientWidth + 2 * frame);
  ASSERT_EQ(box->height, clientTop + layout.clientHeight + frame);
  EXPECT_LE(box->width, GetSystemMetrics(SM_CXSCREEN));

  // The frame's outer line and the caption in the active colour with a white title.
  EXPECT_EQ(box->At(0, 0), 0x000000u);
  EXPECT_EQ(box->At(box->width - 1, box->height - 1), 0x000000u);
  EXPECT_GT(Count(*box, kCaptionBlue, 0, 0, box->width, clientTop), box->width * 10);
  EXPECT_GT(Count(*box, 0xFFFFFF, frame + 24, frame, box->width - frame, clientTop - 1), 30);

  // The icon at its place, the text in black on white at its place.
  const int x = frame;
  const int y = clientTop;
  EXPECT_GT(Count(*box, c.iconColour, x + layout.icon.left, y + layout.icon.top,
                  x + layout.icon.right, y + layout.icon.bottom),
            150);
  const RECT& text = layout.textRect;
  const int ink = Count(*box, 0x000000, x + text.left, y + text.top, x + text.right,
                        y + text.bottom);
  EXPECT_GT(ink, (text.right - text.left) * (text.bottom - text.top) / 12);
  EXPECT_GT(Count(*box, 0xFFFFFF, x + text.left, y + text.top, x + text.right, y + text.bottom),
            ink);

  // Each button: a light gray plate with black text on it, the label's last column clear of
  // the plate's right edge.
  for (int i = 0; i < c.buttons; ++i) {
    const RECT& b = layout.buttons[i];
    const int face = Count(*box, kButtonFace, x + b.left, y + b.top, x + b.right, y + b.bottom);
    EXPECT_GT(face, (b.right - b.left) * (b.bottom - b.top) / 3) << i;
    EXPECT_EQ(Count(*box, 0x000000, x + b.right - 6, y + b.top + 6, x + b.right - 3,
                    y + b.bottom - 6),
              0)
        << i;
    EXPECT_GT(Count(*box, 0x000000, x + b.left + 6, y + b.top + 6, x + b.right - 6,
                    y + b.bottom - 6),
              10)
        << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageBoxSnapshot, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
