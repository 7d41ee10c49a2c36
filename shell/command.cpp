#include "shell/command.h"

#include "codec/pack_file.h"
#include "codec/unpack_file.h"
#include "files/memory_blocks.h"
#include "platform/kernel/strings.h"
#include "shell/pump_messages.h"

namespace tarvolk {

namespace {

// The tokenizer's state, kept between calls: where the scan stands, and the last token.
const char* ScanPosition = nullptr;
char TokenText[kTokenBufferSize];

bool IsBlankOrTab(char value) { return value == ' ' || value == '\t'; }

bool IsSeparator(char value) { return value == ' ' || value == ',' || value == '\t'; }

// Copies the token from `start` up to `end` into TokenText, as much as fits by whole
// characters.
void CopyToken(const char* start, const char* end) {
  int length = 0;
  const char* character = start;
  while (character < end) {
    const char* next = qorwin::AnsiNext(character);
    int width = static_cast<int>(next - character);
    if (length + width > kTokenBufferSize - 1) break;
    for (int i = 0; i < width; ++i) TokenText[length++] = character[i];
    character = next;
  }
  TokenText[length] = '\0';
}

// Copies the next token of the scan into `name` (kCommandNameLimit bytes and the zero).
// False when there is no token or it is too long for a name.
bool TakeName(const char* text, int mode, char* name) {
  const char* token = NextToken(text, mode);
  if (token == nullptr || qorwin::lstrlen(token) > kCommandNameLimit) return false;
  qorwin::lstrcpy(name, token);
  return true;
}

}  // namespace

char* NextToken(const char* text, int mode) {
  if (mode != kContinueScan || ScanPosition == nullptr) ScanPosition = text;
  if (ScanPosition == nullptr) return nullptr;
  const char* scan = ScanPosition;
  while (IsBlankOrTab(*scan)) scan = qorwin::AnsiNext(scan);
  if (*scan == '\0') {
    ScanPosition = scan;
    return nullptr;
  }
  if (*scan == ',') {
    ScanPosition = scan + 1;
    TokenText[0] = '\0';
    return TokenText;
  }
  const char* start = nullptr;
  if (*scan == '"') {
    ++scan;
    start = scan;
    while (*scan != '\0' && *scan != '"') scan = qorwin::AnsiNext(scan);
  } else {
    start = scan;
    while (*scan != '\0' && !IsSeparator(*scan)) scan = qorwin::AnsiNext(scan);
  }
  CopyToken(start, scan);
  // The closing quote, or the one separator that ended the token.
  if (*scan != '\0') ++scan;
  ScanPosition = scan;
  return TokenText;
}

int32_t RunCommand(qorwin::HWND window, qorwin::WORD command, const char* text) {
  if (command != IDM_COMPRESS && command != IDM_RESTORE) return 0;
  if (text == nullptr) return -1;

  // Both names are copied before anything can let another command in.
  char source[kCommandNameLimit + 1];
  char destination[kCommandNameLimit + 1];
  if (!TakeName(text, 0, source)) return -1;
  if (!TakeName(text, kContinueScan, destination)) return -1;

  qorwin::HGLOBAL plainBlock = AllocBlock(window, kWorkBlockSize);
  if (plainBlock == 0) return -1;
  auto* plain = static_cast<uint8_t*>(LockBlock(window, plainBlock));
  if (plain == nullptr) {
    FreeBlock(plainBlock);
    return -1;
  }
  qorwin::HGLOBAL packedBlock = AllocBlock(window, kWorkBlockSize);
  if (packedBlock == 0) {
    FreeBlock(plainBlock);
    return -1;
  }
  auto* packed = static_cast<uint8_t*>(LockBlock(window, packedBlock));
  if (packed == nullptr) {
    FreeBlock(packedBlock);
    FreeBlock(plainBlock);
    return -1;
  }

  // The first block always holds the plain data, the second the packed form.
  int32_t result = command == IDM_COMPRESS
                       ? PackFile(window, source, destination, plain, packed)
                       : UnpackFile(window, source, destination, packed, plain, PumpMessages);

  FreeBlock(packedBlock);
  FreeBlock(plainBlock);
  return result;
}

}  // namespace tarvolk
