/*
 * Loads icons from built-in or program resources and draws them or copies out their pixels.
 * LoadIconResource parses each icon once and enters it in a shared cache, which owns it; the
 * handle given out is the address of the cached object. DrawIcon and GetIconImage go through
 * FindIcon, which accepts only handles recorded in that cache.
 */
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "platform/gdi/builtin_icons.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/resource_name.h"
#include "platform/kernel/resources.h"

namespace qorwin {

using namespace gdi;

namespace {

// The handle (HICON) is the icon's address; HICON__ itself is never defined.
struct IconObject {
  Surface image;
  // One byte a pixel, in the same row order as the image; 0 marks a pixel that is not drawn.
  std::vector<uint8_t> opaque;
};

// Loaded icons by instance and upper-cased name (or "#number"); they live as long as the
// program, as the old platform's shared icon resources did.
struct IconCache {
  std::map<std::pair<HINSTANCE, std::string>, std::unique_ptr<IconObject>> byName;
  std::unordered_set<HICON> live;
};

IconCache& Icons() {
  static IconCache cache;
  return cache;
}

// The set is searched by address alone, so an unknown handle is turned down without being
// dereferenced.
IconObject* FindIcon(HICON icon) {
  if (icon == nullptr || !Icons().live.contains(icon)) return nullptr;
  return reinterpret_cast<IconObject*>(icon);
}

std::string CacheKey(LPCSTR name) {
  std::string key = ResourceNameText(name);
  // Only ASCII letters are folded, so "App" and "APP" share one cache entry.
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace

HICON LoadIconResource(HINSTANCE instance, LPCSTR name) {
  // Must come before the number test, which would take a null name for resource number 0.
  if (name == nullptr) return nullptr;
  const bool builtin = IsNumberedResource(name);
  if (builtin) instance = nullptr;  // built-in icons are the same for every program
  auto key = std::make_pair(instance, CacheKey(name));
  IconCache& cache = Icons();
  if (auto found = cache.byName.find(key); found != cache.byName.end()) {
    return reinterpret_cast<HICON>(found->second.get());
  }
  std::string_view text = builtin ? BuiltinIconText(ResourceNumber(name))
                                  : FindResourceText(instance, "ICON", name);
  if (text.empty()) return nullptr;
  auto icon = std::make_unique<IconObject>();
  std::string error;
  if (!ParseBitmapText(text, true, &icon->image, &icon->opaque, &error)) {
    std::fprintf(stderr, "qorwin: icon %s is malformed: %s\n", key.second.c_str(), error.c_str());
    // Failures are not cached, so a later call for the same name looks it up and parses it again.
    return nullptr;
  }
  // The handle is taken before the move below; moving the unique_ptr hands over ownership but
  // leaves the object at its address.
  HICON handle = reinterpret_cast<HICON>(icon.get());
  cache.live.insert(handle);
  cache.byName.emplace(std::move(key), std::move(icon));
  return handle;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  DeviceContext* context = FindDC(dc);
  IconObject* found = FindIcon(icon);
  if (context == nullptr || found == nullptr) return FALSE;
  Canvas canvas(*context);
  const Surface& image = found->image;
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      // Skipping the pixel leaves what the context already shows there.
      if (found->opaque[static_cast<size_t>(row) * static_cast<size_t>(image.width) + static_cast<size_t>(column)] == 0) continue;
      canvas.Put(x + column, y + row, image.At(column, row));
    }
  }
  return TRUE;
}

bool GetIconImage(HICON icon, Surface* image, std::vector<uint8_t>* opaque) {
  IconObject* found = FindIcon(icon);
  if (found == nullptr) return false;
  // Either output may be null when the caller wants just the other; the caller gets its own copy.
  if (image != nullptr) *image = found->image;
  if (opaque != nullptr) *opaque = found->opaque;
  return true;
}

}  // namespace qorwin
