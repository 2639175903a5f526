// Placeholder until the reduction exists.
#include "report/reduction.h"

namespace photred {

std::int16_t reducePass(NightScan&, const RunSettings&, std::uint8_t, const NightHeader&, SampleFileState&,
                        SampleFileState&, OutputFile&, std::int32_t&) {
  return 0;
}

}  // namespace photred
