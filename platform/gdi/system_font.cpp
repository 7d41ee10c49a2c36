/*
 * Decodes code page 932 text and draws its characters from a hex font. NextCharacter takes one
 * character off the text and looks up its code point in a table built at first use;
 * DrawCharacterCell paints that code point's glyph, or a box if there is none. The font is loaded
 * when a glyph is first needed and then shared by all drawing. TextWidth steps through text with
 * the same decoder, so measuring and decoding agree on where characters begin.
 */
#include "platform/gdi/system_font.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/hex_font.h"
#include "platform/kernel/strings.h"

namespace qorwin::gdi {
namespace {

// The build chooses it (QORWIN_SYSTEM_FONT in CMake); Debian's unifont package puts it here.
#ifndef QORWIN_SYSTEM_FONT
#define QORWIN_SYSTEM_FONT "/usr/share/unifont/unifont_jp.hex"
#endif
constexpr const char* kDefaultFontPath = QORWIN_SYSTEM_FONT;

struct SystemFont {
  // Set once loading has been tried, even if it failed; null glyphs alone could not tell a failed
  // load from one not yet tried.
  bool loaded = false;
  std::unique_ptr<HexFont> glyphs;  // null: every character draws as a box
};

SystemFont& Font() {
  static SystemFont font;
  return font;
}

bool LoadFont(const char* path) {
  SystemFont& font = Font();
  // Set before the attempt, so an unreadable font is reported once and not tried again for every
  // character drawn.
  font.loaded = true;
  font.glyphs.reset();
  // A null path asks the environment first and then falls back to the default; an empty path goes
  // straight to the default.
  if (path == nullptr) path = std::getenv("QORWIN_FONT");
  if (path == nullptr || *path == '\0') path = kDefaultFontPath;
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  if (file) contents << file.rdbuf();
  auto glyphs = std::make_unique<HexFont>();
  if (file) glyphs->Load(contents.view());
  // One test covers a file that did not open, an empty one and one without a usable glyph. Refused
  // lines do not matter as long as some glyph was taken.
  if (glyphs->GlyphCount() == 0) {
    std::fprintf(stderr,
                 "qorwin: the system font %s cannot be read; text is drawn as boxes "
                 "(set QORWIN_FONT to a hex font file)\n",
                 path);
    return false;
  }
  font.glyphs = std::move(glyphs);
  return true;
}

const HexFont* Glyphs() {
  SystemFont& font = Font();
  if (!font.loaded) LoadFont(nullptr);
  return font.glyphs.get();
}

// Code page 932 to Unicode for every single byte and every lead-trail pair, made once with
// iconv. 0 marks bytes that name no character.
class Cp932Table {
 public:
  Cp932Table() : single_(256, 0), pairs_(0x10000, 0) {
    iconv_t converter = iconv_open("UTF-32LE", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
      // Without the converter only printable ASCII keeps its code points; everything else stays 0
      // and is drawn as a box.
      for (int b = 0x20; b < 0x7F; ++b) single_[static_cast<size_t>(b)] = static_cast<char32_t>(b);
      return;
    }
    for (int b = 0; b < 256; ++b) {
      // Lead bytes keep 0 in the single table, so one that stands alone counts as no character.
      if (IsDBCSLeadByte(static_cast<BYTE>(b))) continue;
      unsigned char bytes[1] = {static_cast<unsigned char>(b)};
      single_[static_cast<size_t>(b)] = Convert(converter, bytes, 1);
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsDBCSLeadByte(static_cast<BYTE>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        unsigned char bytes[2] = {static_cast<unsigned char>(lead),
                                  static_cast<unsigned char>(trail)};
        // Indexed by lead byte then trail byte: 0x82 and 0xA0 go to entry 0x82A0, which holds
        // U+3042.
        pairs_[static_cast<size_t>(lead << 8 | trail)] = Convert(converter, bytes, 2);
      }
    }
    iconv_close(converter);
  }

  char32_t Single(unsigned char b) const { return single_[b]; }
  char32_t Pair(unsigned char lead, unsigned char trail) const {
    return pairs_[static_cast<size_t>(lead << 8 | trail)];
  }

 private:
  static char32_t Convert(iconv_t converter, unsigned char* bytes, size_t count) {
    // Puts the converter back in its initial state, so a failed sequence cannot affect the next
    // one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    unsigned char out[8] = {};
    char* in = reinterpret_cast<char*>(bytes);
    size_t inLeft = count;
    char* outAt = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    if (iconv(converter, &in, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1)) return 0;
    // Accepts exactly one code point: all input used and four bytes written. The buffer has room
    // for two, so a longer result shows up here.
    if (inLeft != 0 || sizeof(out) - outLeft != 4) return 0;
    // UTF-32LE puts the lowest byte first: 42 30 00 00 becomes 0x3042, whatever the byte order of
    // the machine.
    return static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
           static_cast<char32_t>(out[2]) << 16 | static_cast<char32_t>(out[3]) << 24;
  }

  std::vector<char32_t> single_;
  std::vector<char32_t> pairs_;
};

const Cp932Table& CodePage() {
  static const Cp932Table table;
  return table;
}

// The outline stays one column inside the cell on each side, so neighbouring boxes do not touch: a
// cell 8 wide at x 0 has its sides in columns 1 and 6.
void DrawBox(Canvas& canvas, int x, int y, int cellWidth, uint32_t pixel) {
  for (int column = x + 1; column < x + cellWidth - 1; ++column) {
    canvas.Put(column, y + 2, pixel);
    canvas.Put(column, y + kAscent - 1, pixel);
  }
  for (int row = y + 2; row < y + kAscent; ++row) {
    canvas.Put(x + 1, row, pixel);
    canvas.Put(x + cellWidth - 2, row, pixel);
  }
}

}  // namespace

// Needs at least one byte. A lead byte that is last or followed by a zero byte is taken alone, so
// the decoder does not read past the end or swallow a terminator. A pair without a mapping still
// takes two bytes, with code 0.
TextCharacter NextCharacter(const unsigned char* text, size_t remaining) {
  if (remaining >= 2 && IsDBCSLeadByte(text[0]) && text[1] != 0) {
    return TextCharacter{CodePage().Pair(text[0], text[1]), 2};
  }
  return TextCharacter{CodePage().Single(text[0]), 1};
}

void DrawCharacterCell(Canvas& canvas, int x, int y, int cellWidth, char32_t code,
                       uint32_t textPixel, std::optional<uint32_t> backgroundPixel) {
  if (backgroundPixel) {
    Box cell = Box{x, y, x + cellWidth, y + kCellHeight}.Intersect(canvas.Clip());
    for (int row = cell.top; row < cell.bottom; ++row) {
      for (int column = cell.left; column < cell.right; ++column) {
        canvas.Put(column, row, *backgroundPixel);
      }
    }
  }
  // Comes after the background, so a space still clears its cell.
  if (code == U' ' || code == 0x3000) return;  // spaces, narrow and wide
  const HexFont* glyphs = Glyphs();
  // Control codes and the 0 of undecodable bytes get the box, even if the font has glyphs for
  // them.
  const Glyph* glyph = (glyphs != nullptr && code >= 0x20) ? glyphs->Find(code) : nullptr;
  if (glyph == nullptr) {
    DrawBox(canvas, x, y, cellWidth, textPixel);
    return;
  }
  // A narrow glyph in a wide cell sits in its middle; a wide glyph in a narrow cell shows its
  // left half.
  const int offset = glyph->width < cellWidth ? (cellWidth - glyph->width) / 2 : 0;
  // An 8-wide glyph in a 16-wide cell draws 8 columns starting at x + 4; a 16-wide one in an
  // 8-wide cell stops after column 7.
  const int columns = glyph->width < cellWidth ? glyph->width : cellWidth;
  for (int row = 0; row < kCellHeight; ++row) {
    if (glyph->rows[row] == 0) continue;
    for (int column = 0; column < columns; ++column) {
      if (glyph->Pixel(column, row)) canvas.Put(x + offset + column, y + row, textPixel);
    }
  }
}

int TextWidth(const char* text, size_t count) {
  int width = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t at = 0;
  while (at < count) {
    // Passing the bytes still left keeps a lead byte at the very end from pairing with one beyond
    // count.
    TextCharacter character = NextCharacter(bytes + at, count - at);
    width += character.Width();
    at += static_cast<size_t>(character.bytes);
  }
  return width;
}

}  // namespace qorwin::gdi

namespace qorwin::testing {

// Drops the current font first, so after a failed reload text is drawn as boxes until another
// succeeds.
bool ReloadSystemFont(const char* path) { return gdi::LoadFont(path); }

}  // namespace qorwin::testing
