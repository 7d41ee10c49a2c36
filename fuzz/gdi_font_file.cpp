// The font file parser under AddFontResource: any bytes give a count of fonts, never a read
// outside them.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes, so that a read past the end is caught.
  std::vector<unsigned char> bytes(data, data + size);
  int fonts = qorwin::CountFontFileFonts(bytes.data(), bytes.size());
  if (fonts < 0) abort();
  return 0;
}
