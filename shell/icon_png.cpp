// Writes the program's icon ICON_1 as a PNG file (icon_png OUTPUT), for the desktop's launcher:
// the build makes it, and `cmake --install` puts it into the icon theme as "tarvolk".
#include <cstdio>
#include <vector>

#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "resources/program_resources.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_png OUTPUT\n");
    return 64;
  }
  const qorwin::HINSTANCE instance = qorwin::CreateProgramInstance(tarvolk::ProgramResources());
  const qorwin::HICON icon = qorwin::LoadIconResource(instance, "ICON_1");
  qorwin::Surface image;
  std::vector<uint8_t> opaque;
  if (icon == nullptr || !qorwin::GetIconImage(icon, &image, &opaque) ||
      !qorwin::WriteSurfacePng(image, argv[1])) {
    std::fprintf(stderr, "icon_png: the icon cannot be written to %s\n", argv[1]);
    return 1;
  }
  return 0;
}
