// The upward walk to the next selected integration.  Every pass tests every
// record of the night, so the test of the records of a loaded block is the
// innermost loop of photred: where SSE2 is at hand, four records are tested
// at a time.
#include "obs/scan.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace photred {
namespace {

#if defined(__SSE2__)
// Takes records[0..count-1], a start index and the wanted bytes; gives the
// index of the first record from `from` on that they select, or `count`.
// A record's 16 bytes are masked to its star, filter and flags bytes and
// compared with the wanted ones at once: equal in all 16 lanes means taken.
int firstSelected(const ObsRecord* records, int count, int from, const SelectedBytes& wanted) {
  static_assert(sizeof(ObsRecord) == 16 && offsetof(ObsRecord, star) == 0 && offsetof(ObsRecord, filterSky) == 1 &&
                offsetof(ObsRecord, flags) == 15);
  const __m128i mask = _mm_setr_epi8(-1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     static_cast<char>(kChannelBit | kSkipBits));
  const __m128i want = _mm_setr_epi8(static_cast<char>(wanted.star), static_cast<char>(wanted.filterSky), 0, 0, 0, 0,
                                     0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<char>(wanted.flags));
  // Plus one, an all-lanes-equal mask (0xFFFF) carries into bit 16.
  auto taken = [&](int i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(records + i));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(bytes, mask), want))) + 1;
  };
  int i = from;
  for (; i + 4 <= count; i += 4) {
    if (((taken(i) | taken(i + 1) | taken(i + 2) | taken(i + 3)) & 0x10000u) != 0) break;
  }
  for (; i < count; ++i) {
    if (selects(wanted, records[i])) return i;
  }
  return count;
}
#else
int firstSelected(const ObsRecord* records, int count, int from, const SelectedBytes& wanted) {
  for (int i = from; i < count; ++i) {
    if (selects(wanted, records[i])) return i;
  }
  return count;
}
#endif

}  // namespace

int nextSelectedInBlock(NightScan& scan, const Selection& selection, int& recordNumber, Integration* out,
                        int capacity) {
  assert(capacity >= 1);
  const SelectedBytes wanted = selectedBytes(selection);
  const int last = scan.obs.recordCount;
  int found = 0;
  while (recordNumber < last && found == 0) {
    // Load the block of the next record, then test the rest of that block in
    // place: one block lookup per block, not per record.
    const int first = recordNumber + 1;
    const int firstSlot = readRecord(scan.obs, first);
    const int blockLast = std::min(last, first + (kRecordsPerBlock - firstSlot));
    const ObsRecord* records = &recordInSlot(scan.obs, firstSlot);  // record first + i
    const int count = blockLast - first + 1;
    recordNumber = blockLast;  // unless the batch fills before the block's end
    for (int i = firstSelected(records, count, 0, wanted); i < count; i = firstSelected(records, count, i + 1, wanted)) {
      out[found++] = decodeRecord(records[i], scan.decoding);
      if (found == capacity) {
        recordNumber = first + i;
        break;
      }
    }
  }
  return found;
}

bool nextSelected(NightScan& scan, const Selection& selection, int& recordNumber, Integration& out) {
  return nextSelectedInBlock(scan, selection, recordNumber, &out, 1) == 1;
}

}  // namespace photred
