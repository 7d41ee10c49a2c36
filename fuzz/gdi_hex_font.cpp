// The glyph file of the system font: any text loads the lines it can and refuses the rest.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/gdi/hex_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  qorwin::gdi::HexFont font;
  font.Load(text);
  for (char32_t code : {U'\0', U'A', U'\x3042', U'\xFFFF', U'\x10000'}) {
    const qorwin::gdi::Glyph* glyph = font.Find(code);
    if (glyph != nullptr && glyph->width != 8 && glyph->width != 16) abort();
  }
  if (font.GlyphCount() > 0x10000) abort();
  return 0;
}
