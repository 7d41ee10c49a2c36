/*
 * Formats a ContainerSummary for people, as aligned text lines, or for scripts, as one JSON
 * object. DescribeContainer alone has a container read, through SummarizeContainer; the other
 * functions work on what they are handed and keep nothing between calls. The text form tests
 * headerRead, headerSound and the fault in that order and ends early at the first that stops it,
 * so its later lines may rely on the earlier tests. The JSON form tests headerRead alone and lists
 * whatever chunks and notes the summary holds.
 */
#include "tools/qz/container_listing.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "tools/qz/fault_messages.h"
#include "tools/qz/json_text.h"

namespace qz {

namespace {

// The parts are cut out of decimal numbers: date 20240131 gives 2024, 01 (202401 % 100) and 31,
// and time 93005 gives 09:30:05. Nothing checks the ranges, so the raw numbers follow in brackets
// for a header with odd values. Even two large negative numbers come to at most 57 characters,
// which fits the buffer.
std::string ShownDate(int32_t date, int32_t time) {
  char text[64];
  std::snprintf(text, sizeof(text), "%04" PRId32 "-%02" PRId32 "-%02" PRId32 " %02" PRId32
                                    ":%02" PRId32 ":%02" PRId32 " (%" PRId32 " %06" PRId32 ")",
                date / 10000, date / 100 % 100, date % 100, time / 10000, time / 100 % 100,
                time % 100, date, time);
  return text;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08" PRIX32, value);
  return text;
}

// The verdict line's words.
std::string VerdictLine(const ContainerSummary& summary) {
  switch (summary.verdict()) {
    case Verdict::kSound:
      return "sound (every piece decoded and verified against the check value)";
    case Verdict::kNotVerified:
      return "not verified (every piece decodes, but the container records no check value, so "
             "its content cannot be verified)";
    case Verdict::kDamaged:
      break;
  }
  return "damaged";
}

// Each field is used for the one mark that gives it a meaning: checkValue when the mark is
// present, markBitsDiffering when it is damaged.
std::string CheckValueLine(const ContainerSummary& summary) {
  switch (summary.mark) {
    case tarvolk::CheckMark::kPresent:
      return Hex(summary.checkValue) + " (CRC-32C of the original bytes)";
    case tarvolk::CheckMark::kDamaged:
      return "unknown: the check mark is damaged (" + std::to_string(summary.markBitsDiffering) +
             " bits differ)";
    case tarvolk::CheckMark::kAbsent:
      break;
  }
  return "none recorded";
}

}  // namespace

void DescribeSummary(const ContainerSummary& summary, std::ostream& out) {
  // Both lines are made up front because there are several ways out below, and each ends with the
  // verdict. Without a fault the fault text is empty, so it can be written unconditionally.
  const std::string verdict = "verdict:        " + VerdictLine(summary) + "\n";
  const std::string fault =
      summary.fault.IsFault() ? "fault: " + FaultText(summary.fault) + "\n" : "";
  if (!summary.headerRead) {
    out << fault << verdict;
    return;
  }
  const tarvolk::ContainerHeader& header = summary.header;
  out << "version:        " << header.version << "\n"
      << "source name:    " << ShownSourceName(header) << "\n"
      << "source size:    " << header.sourceSize << " bytes\n"
      << "source date:    " << ShownDate(header.sourceDate, header.sourceTime) << "\n"
      << "payload total:  " << header.payloadTotal << " bytes\n"
      << "container size: " << header.containerSize << " bytes\n"
      << "check value:    " << CheckValueLine(summary) << "\n";
  // The fields above are shown as recorded even when one of them failed its check, since they help
  // to explain the fault. No chunk table follows such a header.
  if (!summary.headerSound) {
    out << fault << verdict;
    return;
  }

  // The titles and the rows below must keep the same column widths (5, 10, 7, 10, 10) to line up.
  // A row with the largest possible numbers takes 79 characters, so 96 hold it.
  char titles[96];
  std::snprintf(titles, sizeof(titles), "  %5s  %10s  %-7s  %10s  %10s\n", "#", "offset", "method",
                "payload", "piece");
  out << "chunks:\n" << titles;
  for (size_t i = 0; i < summary.chunks.size(); ++i) {
    const ChunkEntry& chunk = summary.chunks[i];
    char line[96];
    std::snprintf(line, sizeof(line), "  %5zu  %10" PRIu64 "  %-7s  %10" PRIu32 "  %10" PRId32 "\n",
                  i, chunk.offset, MethodName(chunk.method), chunk.payloadLength,
                  chunk.pieceLength);
    out << line;
  }
  // The rows already written include the chunk at fault. The count, the notes and the ratio would
  // describe a container read to its end, so they are left out here.
  if (summary.fault.IsFault()) {
    out << fault << verdict;
    return;
  }
  if (summary.strayBytes > 0) {
    out << "note: " << summary.strayBytes << " bytes after the last chunk are ignored\n";
  }
  out << "chunk count:    " << summary.chunks.size() << "\n";
  for (const std::string& note : summary.notes) out << "note: " << note << "\n";
  // The source size is the divisor, so an empty source must not get here. The ratio takes the
  // whole file, headers included: 300 bytes for a source of 1200 give 25.0%.
  if (header.sourceSize > 0) {
    char ratio[64];
    std::snprintf(ratio, sizeof(ratio), "%.1f%% of the source (%" PRIu64 " / %" PRId32 ")",
                  100.0 * static_cast<double>(summary.fileSize) / header.sourceSize,
                  summary.fileSize, header.sourceSize);
    out << "ratio:          " << ratio << "\n";
  } else {
    out << "ratio:          - (empty source)\n";
  }
  out << verdict;
}

bool DescribeContainer(std::istream& in, uint64_t fileSize, std::ostream& out, int threads) {
  const ContainerSummary summary = SummarizeContainer(in, fileSize, threads);
  DescribeSummary(summary, out);
  return summary.verdict() != Verdict::kDamaged;
}

// Add is given values that are already JSON text, so strings must pass through JsonString first,
// while numbers, true, false and null go in bare. The summary keeps one fault, so "faults" has at
// most one entry.
std::string DescribeContainerAsJson(const ContainerSummary& summary, const std::string& file) {
  JsonObject object;
  object.AddName("file", file);
  object.Add("verdict", JsonString(VerdictName(summary.verdict())));
  object.Add("sound", summary.verdict() == Verdict::kSound ? "true" : "false");
  object.Add("fileSize", std::to_string(summary.fileSize));
  std::vector<std::string> faults;
  if (summary.fault.IsFault()) {
    object.Add("fault", JsonString(tarvolk::FaultName(summary.fault.fault)));
    faults.push_back(JsonString(FaultText(summary.fault)));
  } else {
    object.Add("fault", "null");
  }
  object.Add("faults", JsonArray(faults));
  // Without a readable header these keys are missing altogether, not null, so a script has to look
  // at the verdict or the fault before it uses them.
  if (summary.headerRead) {
    const tarvolk::ContainerHeader& header = summary.header;
    object.Add("version", std::to_string(header.version));
    object.Add("sourceName", JsonString(ShownSourceName(header)));
    object.Add("sourceSize", std::to_string(header.sourceSize));
    object.Add("sourceDate", std::to_string(header.sourceDate));
    object.Add("sourceTime", std::to_string(header.sourceTime));
    object.Add("payloadTotal", std::to_string(header.payloadTotal));
    object.Add("containerSize", std::to_string(header.containerSize));
    // An absent mark and a damaged one both give null here; the text form tells them apart.
    object.Add("checkValue", summary.mark == tarvolk::CheckMark::kPresent
                                 ? JsonString(Hex(summary.checkValue))
                                 : "null");
    std::vector<std::string> chunks;
    for (const ChunkEntry& chunk : summary.chunks) {
      JsonObject entry;
      entry.Add("offset", std::to_string(chunk.offset));
      entry.Add("method", JsonString(MethodName(chunk.method)));
      entry.Add("payloadLength", std::to_string(chunk.payloadLength));
      entry.Add("pieceLength", std::to_string(chunk.pieceLength));
      chunks.push_back(entry.Text());
    }
    object.Add("chunks", JsonArray(chunks));
    // SummarizeContainer returns at a fault before it looks for notes or stray bytes, so an empty
    // list and a 0 beside a fault mean that they were not looked for.
    std::vector<std::string> notes;
    for (const std::string& note : summary.notes) notes.push_back(JsonString(note));
    object.Add("notes", JsonArray(notes));
    object.Add("strayBytes", std::to_string(summary.strayBytes));
  }
  return object.Text();
}

// The keys shared with DescribeContainerAsJson let a script read both objects alike. "fault" is
// null here too, so the verdict or "sound" has to be tested, not the absence of a fault.
std::string DescribeUnreadableAsJson(const std::string& file, const std::string& why) {
  JsonObject object;
  object.AddName("file", file);
  object.Add("verdict", JsonString("unreadable"));
  object.Add("sound", "false");
  object.Add("fault", "null");
  object.Add("faults", "[]");
  object.Add("error", JsonString(why));
  return object.Text();
}

}  // namespace qz
