// qz's own lines on standard error: what it did (silenced by -q) and what failed (always).
#pragma once

#include <string_view>

#include "tools/qz/arguments.h"

namespace qz {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 64;

// How much Say prints from now on.
void SetVerbosity(Verbosity verbosity);
Verbosity CurrentVerbosity();

// "qz: " and `text` (escaped) on standard error, unless qz is quiet.
void Say(std::string_view text);

// "qz: " and `text` (escaped) on standard error. Gives kExitFailure.
int Fail(std::string_view text);

}  // namespace qz
