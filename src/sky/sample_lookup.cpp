// Placeholder until the lookup exists.
#include "sky/sample_lookup.h"

namespace photred {

Real6 sampleAt(SampleFileState&, Real6) { return 1.0L; }

}  // namespace photred
