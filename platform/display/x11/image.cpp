// Surface pixels into X images: copied as they are when the server's pixels are 0x00RRGGBB in
// 32 bits, converted pixel by pixel otherwise.
#include "platform/display/x11/image.h"


#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qorwin::x11 {

void PutSurface(const Connection& connection, ::Window target, const Surface& surface, RECT area,
                int x, int y) {
  const int left = std::max<int>(area.left, 0);
  const int top = std::max<int>(area.top, 0);
  const int right = std::min<int>(area.right, surface.width);
  const int bottom = std::min<int>(area.bottom, surface.height);
  // Nothing of the area lies on the surface, and an image of no size must not be asked for.
  if (right <= left || bottom <= top) return;
  const int width = right - left;
  const int height = bottom - top;
  // What was cut off at the left or top moves the destination by as much: an area starting at -3
  // and put at x = 10 has its first real pixel at 13.
  x += left - area.left;
  y += top - area.top;

  // With a bytes_per_line of 0, Xlib works out the row length itself from the width and the 32-bit
  // padding; the buffer can only be sized after that.
  XImage* image = XCreateImage(connection.display, connection.visual,
                               static_cast<unsigned>(connection.depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (image == nullptr) return;
  // Must come from malloc, since XDestroyImage releases the pixel buffer with free along with the
  // image.
  image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height)));
  if (image->data == nullptr) {
    XDestroyImage(image);
    return;
  }
  const bool plain = IsPlainLayout(connection.layout);
  // This is the storage size of a pixel, not the depth: a depth of 24 is commonly stored in 32
  // bits.
  if (image->bits_per_pixel == 32) {
    // Rows are written in this machine's byte order; Xlib swaps them for a server of the other.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    for (int row = 0; row < height; ++row) {
      const uint32_t* from = &surface.pixels[static_cast<size_t>(top + row) * static_cast<size_t>(surface.width) + static_cast<size_t>(left)];
      // Rows are stepped by bytes_per_line on the image side and by the surface's full width on
      // the other, as the area may be narrower than the surface.
      auto* to = reinterpret_cast<uint32_t*>(image->data + static_cast<size_t>(row) * static_cast<size_t>(image->bytes_per_line));
      if (plain) {
        std::memcpy(to, from, static_cast<size_t>(width) * sizeof(uint32_t));
      } else {
        for (int column = 0; column < width; ++column) {
          to[column] = static_cast<uint32_t>(ServerPixel(from[column], connection.layout));
        }
      }
    }
  } else {
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        // XPutPixel copes with the image's own pixel size and byte order, at the cost of a call
        // for each pixel.
        XPutPixel(image, column, row, ServerPixel(surface.At(left + column, top + row), connection.layout));
      }
    }
  }
  XPutImage(connection.display, target, connection.gc, image, 0, 0, x, y,
            static_cast<unsigned>(width), static_cast<unsigned>(height));
  XDestroyImage(image);
}

}  // namespace qorwin::x11
