// Removal of a running server's socket when the program ends through exit() (its normal end,
// or an early exit from deep inside a command) without stopping the server first.
#pragma once

#include <sys/types.h>

#include <string>

namespace qorwin::channel {

// Remembers that the socket at `path`, the file (device, inode), belongs to this process and is
// to be removed at exit. Gives a slot for ForgetSocketAtExit, or -1 when the table is full (the
// socket is then left for the next program to clean up as stale).
int RemoveSocketAtExit(const std::string& path, dev_t device, ino_t inode);

// Forgets the socket of `slot` (from RemoveSocketAtExit; -1 is ignored).
void ForgetSocketAtExit(int slot);

// Removes `path` only when it is still the socket (device, inode): a program that has gone may
// have been replaced by another one with the same process id.
void RemoveOwnSocket(const char* path, dev_t device, ino_t inode);

}  // namespace qorwin::channel
