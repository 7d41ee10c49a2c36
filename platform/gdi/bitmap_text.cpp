// The reviewable text form of bitmap and icon resources (the grammar is in gdi.h):
//
//   # WHGRAY_PTN: light gray with a white dot in every two-by-two cell
//   2 2
//   g C0C0C0
//   w FFFFFF
//   --
//   gg
//   gw
//
// Every deviation is refused with the number of the line at fault, so that a damaged
// resource never draws half a picture.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gdi/gdi.h"

namespace qorwin {

namespace {

// Bounds the picture to 1024 * 1024 pixels before anything is allocated; ParseSide alone would let
// 9999 through. The message for a bad side spells the number out, so change both together.
constexpr int kLargestSide = 1024;

// A cursor over text it does not own: the views it hands out point into the caller's text.
// Number() counts the lines handed out, so after a successful Next() it is that line's number,
// counted from 1.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  // The next line without its line end, or nothing at the end of the text.
  std::optional<std::string_view> Next() {
    if (at_ >= text_.size()) return std::nullopt;
    size_t end = text_.find('\n', at_);
    std::string_view line =
        end == std::string_view::npos ? text_.substr(at_) : text_.substr(at_, end - at_);
    // Stepping past the '\n' means a final line end adds no empty line: for "gw\n" the position
    // becomes 3, the size, and the next call gives nothing.
    at_ = end == std::string_view::npos ? text_.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number_;
    return line;
  }
  int Number() const { return number_; }

 private:
  std::string_view text_;
  size_t at_ = 0;
  int number_ = 0;
};

bool IsSkippable(std::string_view line) { return line.empty() || line.front() == '#'; }

// A decimal number of 1 to 4 digits.
std::optional<int> ParseSide(std::string_view digits) {
  // Four digits cap the value at 9999, so the sum cannot overflow. "0" passes here and is refused
  // by the caller's range check.
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `defined` is needed because pixel 0 is a valid colour, black, and cannot mark an unused slot.
struct PaletteEntry {
  bool defined = false;
  bool transparent = false;
  uint32_t pixel = 0;
};

bool Fail(std::string* error, int line, const std::string& why) {
  if (error != nullptr) *error = "line " + std::to_string(line) + ": " + why;
  return false;
}

}  // namespace

// The picture and mask are built in locals and moved out only at the end, so a failed parse leaves
// `image` and `opaque` as they were.
bool ParseBitmapText(std::string_view text, bool allowTransparent, Surface* image,
                     std::vector<uint8_t>* opaque, std::string* error) {
  if (image == nullptr) return false;
  Lines lines(text);
  std::optional<std::string_view> line;

  // Size
  do {
    line = lines.Next();
  } while (line && IsSkippable(*line));
  if (!line) return Fail(error, lines.Number() + 1, "the size line \"WIDTH HEIGHT\" is missing");
  size_t space = line->find(' ');
  if (space == std::string_view::npos) {
    return Fail(error, lines.Number(), "the size line must read \"WIDTH HEIGHT\"");
  }
  std::optional<int> width = ParseSide(line->substr(0, space));
  // A second space stays in this part, so "2  2" fails in ParseSide.
  std::optional<int> height = ParseSide(line->substr(space + 1));
  if (!width || !height) {
    return Fail(error, lines.Number(), "the size line must read \"WIDTH HEIGHT\"");
  }
  if (*width < 1 || *width > kLargestSide || *height < 1 || *height > kLargestSide) {
    return Fail(error, lines.Number(), "each side must be 1 to 1024 pixels");
  }

  // Palette
  std::array<PaletteEntry, 128> palette{};
  int colours = 0;
  for (;;) {
    line = lines.Next();
    if (!line) return Fail(error, lines.Number() + 1, "the palette does not end with \"--\"");
    // Tested before the palette checks, which would refuse "--" as a malformed entry for '-'. A
    // line such as "- 000000" still defines '-'.
    if (*line == "--") break;
    if (IsSkippable(*line)) continue;
    // Unsigned, so that bytes from 0x80 up compare as large values and are refused instead of
    // turning into negative indexes.
    const unsigned char key = static_cast<unsigned char>(line->front());
    if (key <= ' ' || key > '~') {
      return Fail(error, lines.Number(), "a palette character must be printable and not a space");
    }
    if (line->size() < 2 || (*line)[1] != ' ') {
      return Fail(error, lines.Number(), "a palette line must read \"<char> RRGGBB\"");
    }
    std::string_view value = line->substr(2);
    PaletteEntry entry{true, false, 0};
    if (value == "none") {
      if (!allowTransparent) {
        return Fail(error, lines.Number(), "only icons may have transparent pixels");
      }
      entry.transparent = true;
    } else {
      if (value.size() != 6) {
        return Fail(error, lines.Number(), "a colour must be six hex digits RRGGBB");
      }
      for (char c : value) {
        int digit = HexValue(c);
        if (digit < 0) return Fail(error, lines.Number(), "a colour must be six hex digits RRGGBB");
        // Each digit shifts the earlier ones up four bits: "C0C0C0" grows from 0xC to 0xC0 and
        // ends as 0xC0C0C0, with the top byte 0.
        entry.pixel = entry.pixel << 4 | static_cast<uint32_t>(digit);
      }
    }
    if (palette[key].defined) {
      return Fail(error, lines.Number(), std::string("palette character '") +
                                             static_cast<char>(key) + "' is defined twice");
    }
    palette[key] = entry;
    ++colours;
  }
  if (colours == 0) return Fail(error, lines.Number(), "the palette is empty");

  // Rows
  Surface pixels;
  pixels.Resize(*width, *height, 0);
  // Every pixel starts as drawn; only transparent palette entries clear their byte below.
  std::vector<uint8_t> mask(static_cast<size_t>(*width) * static_cast<size_t>(*height), 1);
  for (int y = 0; y < *height; ++y) {
    // Rows are taken without IsSkippable, so a blank or '#' line here counts as a row and is
    // refused.
    line = lines.Next();
    if (!line) {
      return Fail(error, lines.Number() + 1, "the picture has " + std::to_string(y) + " rows, not " +
                                             std::to_string(*height));
    }
    if (static_cast<int>(line->size()) != *width) {
      return Fail(error, lines.Number(), "a row must be exactly " + std::to_string(*width) +
                                             " characters long");
    }
    for (int x = 0; x < *width; ++x) {
      const unsigned char key = static_cast<unsigned char>((*line)[static_cast<size_t>(x)]);
      // The bound comes first, since a row byte can be up to 255 and the palette has 128 slots.
      if (key >= palette.size() || !palette[key].defined) {
        return Fail(error, lines.Number(),
                    "column " + std::to_string(x + 1) + " holds a character not in the palette");
      }
      pixels.At(x, y) = palette[key].pixel;
      // The mask runs row by row: with width 2, pixel (1, 1) is byte 1 * 2 + 1 = 3.
      if (palette[key].transparent) mask[static_cast<size_t>(y) * static_cast<size_t>(*width) + static_cast<size_t>(x)] = 0;
    }
  }
  // A surplus picture row also ends up here and is refused.
  while ((line = lines.Next())) {
    if (!IsSkippable(*line)) {
      return Fail(error, lines.Number(), "only comments may follow the rows");
    }
  }

  *image = std::move(pixels);
  if (opaque != nullptr) *opaque = std::move(mask);
  return true;
}

}  // namespace qorwin
