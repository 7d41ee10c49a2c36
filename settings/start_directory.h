// The drive and directory the program was started in.
#pragma once

namespace tarvolk {

// Fills `text` (kPathTextSize bytes) with the current drive and directory as a lower-case
// directory text with a trailing backslash: "d:\apps\pack\", or "c:\" at the root. A current
// directory too long for the text is given as the root of its drive.
void GetStartDirectory(char* text);

}  // namespace tarvolk
