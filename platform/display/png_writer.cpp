#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/display/display.h"

namespace qorwin {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != nullptr) std::fclose(file);
  }
};

// libpng reports errors by longjmp; everything that must be cleaned up lives outside the
// function that calls setjmp, so that nothing with a destructor is skipped.
bool WritePng(std::FILE* file, const Surface& surface, const std::vector<png_bytep>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width),
               static_cast<png_uint_32>(surface.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteSurfacePng(const Surface& surface, const char* path) {
  if (path == nullptr || surface.width <= 0 || surface.height <= 0 ||
      surface.pixels.size() != static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height)) {
    return false;
  }
  // 0x00RRGGBB to the file's R, G, B bytes.
  std::vector<png_byte> bytes(static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height) * 3);
  for (size_t i = 0; i < surface.pixels.size(); ++i) {
    const uint32_t pixel = surface.pixels[i];
    bytes[3 * i] = static_cast<png_byte>(pixel >> 16);
    bytes[3 * i + 1] = static_cast<png_byte>(pixel >> 8);
    bytes[3 * i + 2] = static_cast<png_byte>(pixel);
  }
  std::vector<png_bytep> rows(static_cast<size_t>(surface.height));
  for (int y = 0; y < surface.height; ++y) {
    rows[static_cast<size_t>(y)] = &bytes[static_cast<size_t>(y) * static_cast<size_t>(surface.width) * 3];
  }
  // A partial file is removed again, but only one this call made: the path may name something
  // that was there before (a device, another program's file).
  std::error_code ignored;
  const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  bool written = WritePng(file, surface, rows);
  if (std::fclose(file) != 0) written = false;
  if (!written && !existed) std::remove(path);
  return written;
}

}  // namespace qorwin
