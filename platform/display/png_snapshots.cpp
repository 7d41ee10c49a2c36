// Linking the PNG writer's library makes the headless driver's snapshots PNG files: this object
// hands it the writer before main.
#include "platform/display/display.h"

namespace qorwin {
namespace {

struct PngSnapshots {
  PngSnapshots() { headless::BuildInSnapshotWriter(WriteSurfacePng); }
};

const PngSnapshots kPngSnapshots;

}  // namespace
}  // namespace qorwin
