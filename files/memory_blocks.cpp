#include "files/memory_blocks.h"

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "text/text_buffers.h"

namespace tarvolk {

namespace {

// The memory prompt: the default beep, then the box. True when the user wants another try.
bool UserWantsRetry(qorwin::HWND owner) {
  qorwin::MessageBeep(0);
  int answer = qorwin::MessageBox(owner, MemoryPromptText, CaptionText,
                                  qorwin::MB_ICONQUESTION | qorwin::MB_RETRYCANCEL);
  return answer != qorwin::IDCANCEL;
}

}  // namespace

qorwin::HGLOBAL AllocBlock(qorwin::HWND owner, qorwin::DWORD size) {
  for (;;) {
    qorwin::HGLOBAL block = qorwin::GlobalAlloc(qorwin::GMEM_MOVEABLE, size);
    if (block != 0) return block;
    if (!UserWantsRetry(owner)) return 0;
  }
}

void* LockBlock(qorwin::HWND owner, qorwin::HGLOBAL block) {
  for (;;) {
    void* data = qorwin::GlobalLock(block);
    if (data != nullptr) return data;
    if (!UserWantsRetry(owner)) return nullptr;
  }
}

void FreeBlock(qorwin::HGLOBAL& block) {
  if (block == 0) return;
  // GlobalUnlock gives the locks that remain, and 0 for a block that is not live, so this ends.
  while (qorwin::GlobalUnlock(block) != 0) {
  }
  block = qorwin::GlobalFree(block);
}

}  // namespace tarvolk
