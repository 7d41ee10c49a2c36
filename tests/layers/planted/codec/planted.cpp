// Planted: the codec reaching up into the shell.
#include "codec/lzss.h"
#include "shell/command.h"
