// The middle levels: lazy matching over hash chains of three-byte prefixes. Every position
// enters its chain; the longest match among the nearest candidates of the chain is taken only
// when the next position has no longer one, else a literal is written and the next position
// is judged the same way (but after a match of 10 bytes or more, which is taken at once). Deeper
// chains find longer matches more slowly.
#include "codec/lzss_hash_chains.h"
#include "codec/lzss_levels.h"

namespace tarvolk::lzss_detail {

namespace {

// Candidates looked at for each position, by level (3 to 8).
int32_t ChainDepth(LzssLevel level) {
  switch (level) {
    case LzssLevel::kLevel3:
      return 2;
    case LzssLevel::kLevel4:
      return 4;
    case LzssLevel::kLevel5:
      return 8;
    case LzssLevel::kLevel6:
      return 24;
    case LzssLevel::kLevel7:
      return 48;
    default:
      return 128;
  }
}

// A match at least this long is taken without looking at the next position: a longer one there
// is rare and would gain little.
constexpr int32_t kLazyEnough = 10;

}  // namespace

int32_t EncodeLazy(LevelStorage& storage, LzssLevel level, const uint8_t* input,
                   uint8_t* output, int32_t inputLength, int32_t outputCapacity) {
  LayOutWindow(storage, input, inputLength);
  const uint8_t* window = storage.window;
  Chains chains(storage, ChainDepth(level));
  StreamWriter stream(output, outputCapacity);
  const int32_t end = kZeroLead + inputLength;
  auto most = [end](int32_t q) { return end - q < kLookAhead ? end - q : kLookAhead; };

  int32_t q = kZeroLead;
  Found match = chains.Longest(q, most(q));
  chains.Enter(q);
  while (q < end) {
    if (match.length < kShortestMatch) {
      if (!stream.Literal(window[q])) return 0;
      ++q;
      if (q < end) {
        match = chains.Longest(q, most(q));
        chains.Enter(q);
      }
      continue;
    }
    // The next position may begin a longer match; then this one is better a literal.
    if (match.length < kLazyEnough && match.length < most(q) && q + 1 < end) {
      const Found next = chains.Longest(q + 1, most(q + 1));
      chains.Enter(q + 1);
      if (next.length > match.length) {
        if (!stream.Literal(window[q])) return 0;
        ++q;
        match = next;
        continue;
      }
      if (!stream.Reference(match.from, match.length)) return 0;
      for (int32_t p = q + 2; p < q + match.length; ++p) chains.Enter(p);
    } else {
      if (!stream.Reference(match.from, match.length)) return 0;
      for (int32_t p = q + 1; p < q + match.length; ++p) chains.Enter(p);
    }
    q += match.length;
    if (q < end) {
      match = chains.Longest(q, most(q));
      chains.Enter(q);
    }
  }
  return stream.Finish();
}

}  // namespace tarvolk::lzss_detail
