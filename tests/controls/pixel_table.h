// Pixel checks on real framebuffers: the expected picture of a window's area, written as a base
// colour and a list of spans painted over it in order (later spans win, as later drawing does).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/user.h"

namespace tarvolk_test {

// Colours as a framebuffer holds them (0x00RRGGBB).
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kLightGray = 0xC0C0C0;
constexpr uint32_t kDarkGray = 0x808080;   // the stock gray brush
constexpr uint32_t kPenGray = 0x7F7F7F;    // the gray pen of every bevel
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kYellow = 0xFFFF00;
// Not a colour: the dotted pattern, white where both coordinates are even, light gray elsewhere
// (the pattern bitmap drawn from brush origin (1, 1)).
constexpr uint32_t kDotsEven = 0xFF000001;

// Columns `left` to `right` and rows `top` to `bottom`, both inclusive, in `colour`.
struct Span {
  int left;
  int right;
  int top;
  int bottom;
  uint32_t colour;
};

class ExpectedPicture {
 public:
  ExpectedPicture(int width, int height, uint32_t base, std::initializer_list<Span> spans)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, base) {
    for (const Span& span : spans) Paint(span);
  }

  void Paint(const Span& span) {
    for (int y = span.top; y <= span.bottom; ++y) {
      for (int x = span.left; x <= span.right; ++x) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[Index(x, y)] = span.colour;
      }
    }
  }

  // Leaves the pixel out of the comparison (drawing beneath it is someone else's).
  void Ignore(const Span& span) { Paint({span.left, span.right, span.top, span.bottom, kIgnored}); }

  int width() const { return width_; }
  int height() const { return height_; }

  // The expected colour at (x, y), or kIgnored.
  uint32_t At(int x, int y) const {
    const uint32_t colour = pixels_[Index(x, y)];
    if (colour == kDotsEven) return (x % 2 == 0 && y % 2 == 0) ? kWhite : kLightGray;
    return colour;
  }

  static constexpr uint32_t kIgnored = 0xFF0000FF;

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

// Compares the block of `surface` whose top-left corner is (originX, originY) with `expected`,
// naming the first few pixels that differ.
inline ::testing::AssertionResult MatchesPicture(const qorwin::Surface& surface, int originX,
                                                 int originY, const ExpectedPicture& expected) {
  std::ostringstream differences;
  int count = 0;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      const uint32_t want = expected.At(x, y);
      if (want == ExpectedPicture::kIgnored) continue;
      const int sx = originX + x;
      const int sy = originY + y;
      if (sx < 0 || sy < 0 || sx >= surface.width || sy >= surface.height) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is off the surface";
      }
      const uint32_t got = surface.At(sx, sy) & 0xFFFFFF;
      if (got != want) {
        if (count < 12) {
          differences << "\n  (" << x << ", " << y << "): got " << std::hex << got << ", want "
                      << want << std::dec;
        }
        ++count;
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " pixels differ:" << differences.str();
}

// Where the client area of `window` starts in its top-level window's surface.
inline qorwin::POINT ClientOrigin(qorwin::HWND window) {
  qorwin::HWND top = window;
  while ((qorwin::GetWindowLong(top, qorwin::GWL_STYLE) & qorwin::WS_CHILD) != 0) {
    top = qorwin::GetParent(top);
  }
  qorwin::POINT client{0, 0};
  qorwin::ClientToScreen(window, &client);
  qorwin::RECT frame{};
  qorwin::GetWindowRect(top, &frame);
  return {static_cast<int16_t>(client.x - frame.left), static_cast<int16_t>(client.y - frame.top)};
}

// The top-level window of `window`.
inline qorwin::HWND TopLevel(qorwin::HWND window) {
  while ((qorwin::GetWindowLong(window, qorwin::GWL_STYLE) & qorwin::WS_CHILD) != 0) {
    window = qorwin::GetParent(window);
  }
  return window;
}

// Compares the client area of `window` (as its top-level window's surface holds it) with
// `expected`.
inline ::testing::AssertionResult ClientMatches(qorwin::HWND window,
                                                const ExpectedPicture& expected) {
  const qorwin::Surface* surface = qorwin::WindowSurface(TopLevel(window));
  if (surface == nullptr) return ::testing::AssertionFailure() << "the window has no surface";
  const qorwin::POINT origin = ClientOrigin(window);
  return MatchesPicture(*surface, origin.x, origin.y, expected);
}

}  // namespace tarvolk_test
