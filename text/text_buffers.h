// The program-wide text buffers. Each holds one zero-terminated text in code page 932.
#pragma once

namespace tarvolk {

constexpr int kCaptionTextSize = 145;  // a path text: 144 characters and the zero
constexpr int kTextBufferSize = 256;   // 255 characters and the zero

// The main window's caption, which is also the caption of every message box.
extern char CaptionText[kCaptionTextSize];
// The catalogue text of the box being shown.
extern char MessageText[kTextBufferSize];
// Formatted message text (FormatText's result) and scratch of several callers; valid only until
// its next use.
extern char WorkText[kTextBufferSize];
// The memory retry prompt, loaded once at start-up.
extern char MemoryPromptText[kTextBufferSize];

}  // namespace tarvolk
