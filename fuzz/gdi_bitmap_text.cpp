// The text form of bitmap and icon resources: any input is either refused with a message or
// gives a picture whose size, pixels and mask agree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool icon = (data[0] & 1) != 0;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  qorwin::Surface image;
  std::vector<uint8_t> opaque;
  std::string error;
  if (qorwin::ParseBitmapText(text, icon, &image, &opaque, &error)) {
    if (image.width < 1 || image.height < 1 || image.width > 1024 || image.height > 1024) abort();
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) abort();
    if (opaque.size() != image.pixels.size()) abort();
    for (uint32_t pixel : image.pixels) {
      if (pixel > 0x00FFFFFF) abort();
    }
  } else if (error.rfind("line ", 0) != 0) {
    abort();
  }
  return 0;
}
