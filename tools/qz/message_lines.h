// The program's message boxes as qz's user meets them: each box one line on standard error, in
// English (tools/qz/english_lines.h) or, in a Japanese locale, "qz: " and the box's own text,
// with the DOS names in it replaced by the paths as the user typed them; with -v, also the
// platform's full log of every box and beep, as the headless display writes it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/types.h"
#include "tools/qz/arguments.h"
#include "tools/qz/message_language.h"

namespace qz {

// A DOS path that the operations are given, and the path the user typed for it.
using ShownName = std::pair<std::string, std::string>;

// The one line for the box text `cp932` (CP932, carriage returns and line feeds breaking its
// lines): "qz: " and the text in UTF-8, each line break a blank, every DOS path of `names`
// replaced by its typed path (longer paths first, so that one that begins another does not
// take its place), control characters and bytes that are not UTF-8 escaped.
std::string MessageLine(std::string_view cp932, const std::vector<ShownName>& names);

// Which of the file messages of the operations the box text `cp932` is, and the name it
// names (CP932, as the operation gave it). False for any other text.
bool IdentifyFileMessage(std::string_view cp932, qorwin::WORD* number, std::string* name);

// Makes every box shown from now on reach the user as `verbosity` and `language` ask: one line
// each (also when quiet: every box of the operations reports a failure), with, for kVerbose,
// the full log as well (in Japanese the log alone: it holds the box's text). Call before the
// program's setup reads the platform's settings.
void StartMessageLines(Verbosity verbosity, Language language);

// The language StartMessageLines was given (English before it is called).
Language CurrentLanguage();

// The program's message `number` (a file message, "%s" its one placeholder) naming the file
// typed `typed`, as the one line MessageLine makes of a box. Needs SetUpProgram first.
std::string CatalogueLine(qorwin::WORD number, const std::string& typed);

// From now on `dosPath` is shown in messages as `typed`, until ForgetShownNames.
void ShowNameAs(const std::string& dosPath, const std::string& typed);
// As ShowNameAs, for the file being written: the name the English lines give for the fixed
// texts the operations show in place of its name for some writes.
void ShowDestinationAs(const std::string& dosPath, const std::string& typed);
void ForgetShownNames();

}  // namespace qz
