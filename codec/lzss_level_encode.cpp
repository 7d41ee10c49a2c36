// Which encoder a workspace's level runs.
#include "codec/lzss_levels.h"

namespace tarvolk::lzss_detail {

// Hands the piece to the encoder of the workspace's level and passes that encoder's result back
// unchanged.
int32_t EncodeLevelWithCapacity(LzssWorkspace& workspace, const uint8_t* input,
                                uint8_t* output, int32_t inputLength, int32_t outputCapacity) {
  // Stops a negative length before LayOutWindow, where the cast to size_t would make it a huge
  // copy.
  if (inputLength <= 0) return 0;
  switch (workspace.level()) {
    // This case works in StorageOf's storage; the numbered levels share LevelStorage.
    case LzssLevel::kExact:
      return EncodeWithCapacity(StorageOf(workspace), input, output, inputLength,
                                outputCapacity);
    case LzssLevel::kLevel1:
    case LzssLevel::kLevel2:
      return EncodeGreedy(LevelStorageOf(workspace), workspace.level(), input, output,
                          inputLength, outputCapacity);
    // EncodeLazy turns the level into its search depth: 2 candidates at level 3, 128 at level 8.
    case LzssLevel::kLevel3:
    case LzssLevel::kLevel4:
    case LzssLevel::kLevel5:
    case LzssLevel::kLevel6:
    case LzssLevel::kLevel7:
    case LzssLevel::kLevel8:
      return EncodeLazy(LevelStorageOf(workspace), workspace.level(), input, output, inputLength,
                        outputCapacity);
    case LzssLevel::kLevel9:
      return EncodeOptimal(LevelStorageOf(workspace), input, output, inputLength,
                           outputCapacity);
  }
  // Reached only by a level value that no case names.
  return 0;
}

}  // namespace tarvolk::lzss_detail
