#include "shell/pump_messages.h"

#include "platform/user/user.h"

namespace tarvolk {

void PumpMessages() {
  qorwin::MSG message{};
  while (qorwin::PeekMessage(&message, nullptr, 0, 0, qorwin::PM_REMOVE)) {
    if (message.message == qorwin::WM_QUIT) {
      // Taken off the queue by the peek: it goes back so that the main loop still ends, and
      // the pump stops here, since the next peek would only find it again.
      qorwin::PostQuitMessage(static_cast<int16_t>(message.wParam));
      return;
    }
    qorwin::TranslateMessage(&message);
    qorwin::DispatchMessage(&message);
  }
}

}  // namespace tarvolk
