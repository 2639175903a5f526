// Placeholder: an empty sky file until the averaging exists.
#include "sky/sky_average.h"

namespace photred {

void averageSky(NightScan&, std::uint8_t channel, std::uint8_t, std::uint8_t, Real6, SampleFileState& skyFile,
                OutputFile& writer, std::int32_t&) {
  createSampleFile(skyFile, writer, SampleFileNames[channel]);
  closeOutput(writer);
}

}  // namespace photred
