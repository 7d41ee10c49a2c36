// Planted: the platform knowing of the program.
#include "platform/types.h"
#include "program/messages.h"
