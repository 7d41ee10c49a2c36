/*
 * Orders two decimal dates, letting the time decide only when the dates match.
 */
#include "codec/newer_destination.h"

namespace tarvolk {

bool IsAsNewAs(int32_t destinationDate, int32_t destinationTime, int32_t date, int32_t time) {
  return destinationDate > date || (destinationDate == date && destinationTime >= time);
}

}  // namespace tarvolk
