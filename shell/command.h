// The command entry: the command text another program of the suite sends with WM_COMMAND, split
// into source and destination, and the compress or restore request run over two work blocks.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tarvolk {

// Command numbers carried in wParam of WM_COMMAND.
constexpr qorwin::WORD IDM_COMPRESS = 2001;
constexpr qorwin::WORD IDM_RESTORE = 2002;

// Mode of NextToken: continue the scan where the last call stopped. Any other mode starts a
// new scan at the beginning of the text.
constexpr int kContinueScan = 1;

// Size of NextToken's result buffer: 255 bytes of token and the zero.
constexpr int kTokenBufferSize = 256;

// Longest name a command takes, in bytes (the zero not counted).
constexpr int kCommandNameLimit = 145;

// Size of each of the two work blocks of a command.
constexpr qorwin::DWORD kWorkBlockSize = 65520;

// Gives the next token of the command text `text`. With `mode` kContinueScan the scan goes on
// from where the previous call left it (from the start of `text` when no scan has been made);
// any other mode starts at the start of `text`. Separators are blank, tab and comma; blanks and
// tabs before a token are skipped; a token that begins with a double quote runs to the next
// double quote (or the end) without its quotes, any other to the next blank, comma or tab.
// The one separator after an unquoted token, and the closing quote of a quoted one, are
// consumed; a comma where a token should begin is consumed and gives an empty token.
// Gives a pointer to a 256-byte buffer of its own holding the token (possibly empty), valid
// until the next call, or null when only blanks and tabs remain. A token longer than 255 bytes
// is cut at the last whole character that fits; the scan still goes past all of it.
char* NextToken(const char* text, int mode);

// Runs the command `command` (IDM_COMPRESS or IDM_RESTORE) with the command text `text`, whose
// first token names the source and second the destination (further tokens are ignored).
// `window` owns every box and prompt. Allocates and locks two work blocks of 65520 bytes (the
// user may retry when memory is short), runs PackFile or UnpackFile (letting waiting messages
// through between the pieces of a restore, PumpMessages) and frees both blocks.
// Gives the operation's result; -1 when a work block could not be had (the user chose Cancel),
// and -1 without touching anything when the text holds fewer than two tokens or a token longer
// than 145 bytes. Any other command number gives 0 and does nothing.
int32_t RunCommand(qorwin::HWND window, qorwin::WORD command, const char* text);

}  // namespace tarvolk
