// Placeholder: an empty COMP.TMP until the smoothing exists.
#include "comp/smoothing.h"

namespace photred {

void smoothComparison(NightScan&, std::uint8_t, std::uint8_t, std::int16_t, Real6, SampleFileState&,
                      SampleFileState& compFile, OutputFile& writer, std::int32_t&) {
  createSampleFile(compFile, writer, SampleFileNames[kComparison]);
  closeOutput(writer);
}

}  // namespace photred
