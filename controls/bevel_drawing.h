// What the suite's bevels are drawn with: the edges of the client area they run along and the
// mid-gray pen of their shadowed sides.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace tarvolk {

// The four edges of a client area, as GetClientRect gives them.
struct ClientEdges {
  int left;
  int top;
  int right;
  int bottom;
};

// The edges of `window`'s client area.
ClientEdges ClientEdgesOf(qorwin::HWND window);

// A new one-pixel solid pen of mid gray RGB(127,127,127), the colour of every bevel's shadow.
// Each paint creates its own at its start and deletes it at its end.
qorwin::HPEN CreateShadowPen();

}  // namespace tarvolk
