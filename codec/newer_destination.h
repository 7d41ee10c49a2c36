// The newer-destination rule of both operations: nothing is done when the destination is
// already as new as the file it would be made from.
#pragma once

#include <cstdint>

namespace tarvolk {

// True when a destination dated `destinationDate`, `destinationTime` (decimal YYYYMMDD and
// HHMMSS) is as new as `date`, `time`: a later date, or the same date and a later or equal
// time, compared as signed 32-bit numbers.
bool IsAsNewAs(int32_t destinationDate, int32_t destinationTime, int32_t date, int32_t time);

}  // namespace tarvolk
