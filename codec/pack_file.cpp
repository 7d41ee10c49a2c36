#include "codec/pack_file.h"

#include "codec/check_value.h"
#include "codec/container_writing.h"
#include "codec/lzss.h"
#include "codec/source_identity.h"
#include "files/safe_destination.h"
#include "files/slot_table.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace tarvolk {

int32_t PackFile(qorwin::HWND window, const char* source, const char* destination, uint8_t* input,
                 uint8_t* output) {
  // The checks before anything is made, the temporary file and the first header
  // (codec/container_writing.h); every failure from here on leaves the destination as it was.
  SafeDestination container;
  PackFiles files;
  ContainerStart start;
  const int32_t begun = BeginContainer(window, source, destination, container, files, &start);
  if (begun <= 0) return begun;

  ContainerTotals totals;
  int32_t unread = start.header.sourceSize;
  uint32_t checkValue = kEmptyCheckValue;
  for (;;) {
    const int32_t pieceLength = ReadSourcePiece(files, &unread, input);
    if (pieceLength == 0) break;
    if (pieceLength < 0) return FailPacking(window, files, kMessageReadFailed, source);
    checkValue = ExtendCheckValue(checkValue, input, static_cast<size_t>(pieceLength));

    // No file stays open while the encoder runs.
    files.Close();
    qorwin::EnableWindow(window, qorwin::FALSE);
    const int32_t packedLength = LzssEncode(input, output, pieceLength);
    qorwin::EnableWindow(window, qorwin::TRUE);

    files.source = OpenInFreeSlot(source, qorwin::OF_READ);
    if (files.source == kNoSlot) {
      return FailPacking(window, files, kMessageOpenFailed, source);
    }
    // Every byte before those still unread has been packed.
    if (SeekSlot(files.source, start.header.sourceSize - unread) != 0) {
      return FailPacking(window, files, kMessageSeekFailed, source);
    }
    // Still the file that was measured, unchanged: pieces of another file, or of this one
    // rewritten, would make a container that restores to neither.
    if (!IsMeasuredSource(files.source, start.sourceIdentity)) {
      return FailPacking(window, files, kMessageReadFailed, source);
    }
    files.container = OpenInFreeSlot(container.TemporaryName(), qorwin::OF_WRITE);
    if (files.container == kNoSlot) {
      return FailPacking(window, files, kMessageOpenFailed, destination);
    }

    if (!AppendChunk(window, destination, files, input, pieceLength, output, packedLength,
                     totals)) {
      return -1;
    }
  }

  // The header again with the totals and the check value; the container takes the source's
  // date, and the destination's place.
  return FinishContainer(window, destination, container, files, start, totals, checkValue);
}

}  // namespace tarvolk
