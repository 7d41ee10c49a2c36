/*
 * Defines the shared start-up state, with the window's placement left to the platform until set.
 */
#include "program/program_state.h"

namespace tarvolk {

qorwin::HINSTANCE ProgramInstance = nullptr;
char CommandLineCopy[kCommandLineCopySize];
int16_t WindowX = -32768;
int16_t WindowY = -32768;
int16_t WindowWidth = -32768;
int16_t WindowHeight = -32768;

}  // namespace tarvolk
