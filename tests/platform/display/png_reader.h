// Reads a PNG file back with libpng's simplified interface, for checking what was written.
#pragma once

#include <png.h>

#include <optional>
#include <string>

#include "platform/gdi/surface.h"

namespace qorwin_test {

// Decodes a PNG into a Surface of 0x00RRGGBB pixels in two libpng steps: the first reads the
// header, whose size fixes the buffer, and the second fills that buffer. If either step fails, the
// result is nullopt.
inline std::optional<qorwin::Surface> ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::string bytes(PNG_IMAGE_SIZE(image), '\0');
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  qorwin::Surface surface;
  surface.Resize(static_cast<int>(image.width), static_cast<int>(image.height), 0);
  for (size_t i = 0; i < surface.pixels.size(); ++i) {
    const auto* rgb = reinterpret_cast<const unsigned char*>(&bytes[3 * i]);
    // Bytes 0x12, 0x34, 0x56 become 0x123456, with the top byte zero.
    surface.pixels[i] = static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[2];
  }
  return surface;
}

}  // namespace qorwin_test
