// Movable memory blocks for bulk data, taken for the length of one command. When the system
// cannot supply or lock a block the user is asked, with a Retry/Cancel prompt, whether to try
// again; only Cancel gives up.
#pragma once

#include "platform/types.h"

namespace tarvolk {

// Allocates a movable block of `size` bytes (contents not initialised). While the system
// refuses, beeps and shows the memory prompt (MemoryPromptText under CaptionText, question
// icon, Retry and Cancel) owned by `owner`, and tries again on Retry, without limit.
// Gives the block's handle, or 0 when the user chose Cancel.
qorwin::HGLOBAL AllocBlock(qorwin::HWND owner, qorwin::DWORD size);

// Locks `block` and gives a pointer to its first byte, with the same prompt and retries as
// AllocBlock while the lock fails; null when the user chose Cancel.
void* LockBlock(qorwin::HWND owner, qorwin::HGLOBAL block);

// Frees the block held in `block`, removing every lock first, however many were taken.
// Leaves 0 in `block` once the block is freed, or the handle itself when the system refused
// to free it. Does nothing when `block` holds 0.
void FreeBlock(qorwin::HGLOBAL& block);

}  // namespace tarvolk
