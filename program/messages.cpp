/*
 * Puts a text in a shared buffer, beeps if asked, then shows a message box and returns its answer.
 * Plain table texts are shown straight from MessageText, while texts with a placeholder go through
 * FormatText and are shown from WorkText, so a call overwrites the buffers it uses.
 */
#include "program/messages.h"

#include "platform/user/user.h"
#include "program/program_state.h"
#include "text/text.h"
#include "text/text_buffers.h"

namespace tarvolk {

namespace {

constexpr qorwin::WORD kBeep = 1;

// The text is loaded before the beep, and the beep always comes before the box.
void LoadAndBeep(qorwin::WORD messageNumber, qorwin::WORD beep) {
  qorwin::LoadString(ProgramInstance, messageNumber, MessageText, kTextBufferSize);
  // Any value other than 1 is silent, nonzero ones included.
  if (beep == kBeep) qorwin::MessageBeep(0);
}

}  // namespace

int ShowMessage(qorwin::HWND owner, qorwin::WORD messageNumber, qorwin::WORD beep,
                qorwin::UINT style) {
  LoadAndBeep(messageNumber, beep);
  return qorwin::MessageBox(owner, MessageText, CaptionText, style);
}

int ShowFileMessage(qorwin::HWND owner, qorwin::WORD messageNumber, const char* name,
                    qorwin::WORD beep, qorwin::UINT style) {
  // `name` must not point into MessageText, because this load overwrites it before the name is
  // read.
  LoadAndBeep(messageNumber, beep);
  FormatText(MessageText, name);
  return qorwin::MessageBox(owner, WorkText, CaptionText, style);
}

int ShowFileMessage(qorwin::HWND owner, qorwin::WORD messageNumber, int32_t number,
                    qorwin::WORD beep, qorwin::UINT style) {
  LoadAndBeep(messageNumber, beep);
  FormatText(MessageText, number);
  return qorwin::MessageBox(owner, WorkText, CaptionText, style);
}

int ShowTextMessage(qorwin::HWND owner, const char* format, const char* name) {
  qorwin::MessageBeep(0);
  FormatText(format, name);
  return qorwin::MessageBox(owner, WorkText, CaptionText, qorwin::MB_ICONEXCLAMATION);
}

}  // namespace tarvolk
