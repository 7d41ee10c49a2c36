/*
 * Gives the shared text buffers their storage, zero-filled at start, hence empty texts.
 */
#include "text/text_buffers.h"

namespace tarvolk {

char CaptionText[kCaptionTextSize];
char MessageText[kTextBufferSize];
char WorkText[kTextBufferSize];
char MemoryPromptText[kTextBufferSize];

}  // namespace tarvolk
