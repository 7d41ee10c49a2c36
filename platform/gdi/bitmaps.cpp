/*
 * Makes bitmap objects, either black at a given size or parsed from a text resource. Both ways
 * fill a Surface first and end in NewBitmap, which registers the object and gives its pointer as
 * the handle, so a refused size or text creates no object.
 */
#include <cstdio>
#include <string>

#include "platform/gdi/objects.h"
#include "platform/gdi/resource_name.h"
#include "platform/kernel/resources.h"

namespace qorwin {

using namespace gdi;

namespace {

constexpr int kLargestBitmapSide = 4096;

HBITMAP NewBitmap(Surface pixels) {
  auto* bitmap = new BitmapObject;
  bitmap->pixels = std::move(pixels);
  RegisterObject(bitmap, bitmap);
  return bitmap;
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC /*like*/, int width, int height) {
  if (width < 1 || height < 1 || width > kLargestBitmapSide || height > kLargestBitmapSide) {
    return nullptr;
  }
  Surface pixels;
  pixels.Resize(width, height, 0);
  return NewBitmap(std::move(pixels));
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr || IsNumberedResource(name)) return nullptr;
  std::string_view text = FindResourceText(instance, "BITMAP", name);
  if (text.empty()) return nullptr;
  Surface pixels;
  std::string error;
  // Passing false refuses "none" entries, so every pixel is drawn and no mask is asked for.
  if (!ParseBitmapText(text, false, &pixels, nullptr, &error)) {
    std::fprintf(stderr, "qorwin: bitmap %s is malformed: %s\n", name, error.c_str());
    return nullptr;
  }
  return NewBitmap(std::move(pixels));
}

}  // namespace qorwin
