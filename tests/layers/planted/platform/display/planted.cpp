// Planted: the driver table naming the x11 driver above the user layer.
#include "platform/display/x11/x11.h"
