// `qz info`: what a container file holds, as a person reads it (the header's fields, the check
// value, the chunk table and the ratio, with the fault the restore would refuse it for and the
// verdict of its checks), or as a script reads it (one JSON object).
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "tools/qz/container_summary.h"

namespace qz {

// Writes the description of `summary` to `out`: the header's fields once the header could be
// read, the chunk table once it was found sound, the fault as a line beginning with "fault:",
// notes, and last the verdict ("verdict: sound", "not verified" or "damaged").
void DescribeSummary(const ContainerSummary& summary, std::ostream& out);

// Reads the container from `in`, whose length is `fileSize` bytes, decoding every piece on
// `threads` threads (SummarizeContainer), and writes its description to `out`. Gives true
// unless the restore would refuse the container (verdict damaged).
bool DescribeContainer(std::istream& in, uint64_t fileSize, std::ostream& out, int threads = 1);

// The same description of `summary` as one JSON object on one line, for the file shown as
// `file`: {"file": ... (tools/qz/json_text.h: JsonObject::AddName), "verdict": "sound" | "not
// verified" | "damaged", "sound": true only for "sound", "fault": the fault's name or null,
// "faults": [its description], ...}; the header's fields, the check value (null when none is
// recorded) and the chunks once the header could be read.
std::string DescribeContainerAsJson(const ContainerSummary& summary, const std::string& file);

// The JSON object for the file shown as `file` that could not be read at all, `why` saying
// why: {"file": ..., "verdict": "unreadable", "sound": false, "fault": null, "faults": [],
// "error": why}.
std::string DescribeUnreadableAsJson(const std::string& file, const std::string& why);

}  // namespace qz
