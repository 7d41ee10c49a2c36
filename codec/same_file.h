// Whether two path texts name one and the same file once the DOS namespace has resolved them.
#pragma once

namespace tarvolk {

// True when `first` and `second` both name an existing file and it is the same file on the
// host (the same device and inode, so two drives, different spellings, symbolic and hard links
// of one file all count as the same). False when either does not resolve or does not exist.
bool IsSameFile(const char* first, const char* second);

}  // namespace tarvolk
