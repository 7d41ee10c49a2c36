// Small helpers shared by the coder's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/codec/lzss_reference_coder.h"

namespace tarvolk::testing_support {

// The bytes written in hex, two digits each, blanks between ("06 DC FF").
std::vector<uint8_t> Hex(const std::string& text);

// The bytes of a text, without its zero.
std::vector<uint8_t> Ascii(const std::string& text);

// Runs an encode and a decode of noise, so that the coder's ring and trees hold what an earlier
// call leaves behind; a result must not depend on it.
void LeaveCoderDirty();

// Decodes with the input ending at an unreadable page and an output area of exactly
// kLzssAreaSize bytes ending at one too, so that an over-read or an over-write faults.
DecodedPiece DecodeGuarded(const std::vector<uint8_t>& stream);

}  // namespace tarvolk::testing_support
