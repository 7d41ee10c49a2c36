/*
 * Supplies bevel painting with the client edges and a shadow pen that the caller must delete.
 */
#include "controls/bevel_drawing.h"

namespace tarvolk {

using namespace qorwin;

ClientEdges ClientEdgesOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return ClientEdges{client.left, client.top, client.right, client.bottom};
}

HPEN CreateShadowPen() { return CreatePen(PS_SOLID, 1, RGB(127, 127, 127)); }

}  // namespace tarvolk
