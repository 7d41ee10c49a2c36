// Planted: controls including the dialogs above them, and a path in no layer.
#include "dialogs/about_dialog.h"
#include "tests/support/environment_guard.h"
