// qz pack of standard input: `qz` with no operand (standard input not a terminal), `qz -`,
// `qz -c -`, `qz pack -`, and what tar runs as its compressor. The bytes are cut into pieces
// as they come and packed by the pack pipeline (tools/qz/piece_pipeline.h) at the level and on
// the threads asked for; the container records the name of tools/qz/stream_record.h and the
// moment it was packed, and is the one `qz pack` of a file of that name and date writes.
#pragma once

#include <string>

#include "tools/qz/arguments.h"

namespace qz {

// Packs standard input into `destination` (as typed; through the safe destination, as every
// pack writes a file, the existing-destination rule of tools/qz/existing_destination.h
// included), or to standard output when it is empty (tools/qz/standard_output_container.h;
// never a terminal). A stream of more than kLargestSource bytes is refused (message 74) and
// leaves no container. Gives the exit status.
int PackStandardInput(const Options& options, const std::string& destination);

}  // namespace qz
