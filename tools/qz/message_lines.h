// The program's message boxes as qz's user meets them: each box one line on standard error,
// "qz: " and its text, with the DOS names in it replaced by the paths as the user typed them;
// or, with -v, the platform's full log of every box and beep, as the headless display writes it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/qz/arguments.h"

namespace qz {

// A DOS path that the operations are given, and the path the user typed for it.
using ShownName = std::pair<std::string, std::string>;

// The one line for the box text `cp932` (CP932, carriage returns and line feeds breaking its
// lines): "qz: " and the text in UTF-8, each line break a blank, every DOS path of `names`
// replaced by its typed path (longer paths first, so that one that begins another does not
// take its place), control characters escaped.
std::string MessageLine(std::string_view cp932, const std::vector<ShownName>& names);

// Makes every box shown from now on reach the user as `verbosity` asks: one line each (also
// when quiet: every box of the operations reports a failure), or the full log for kVerbose.
// Call before the program's setup reads the platform's settings.
void StartMessageLines(Verbosity verbosity);

// From now on `dosPath` is shown in messages as `typed`, until ForgetShownNames.
void ShowNameAs(const std::string& dosPath, const std::string& typed);
void ForgetShownNames();

}  // namespace qz
