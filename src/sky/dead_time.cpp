// Placeholder: rates stay as observed until the correction exists.
#include "sky/dead_time.h"

namespace photred {

void correctDeadTime(Real6, Real6&, std::int32_t&) {}

}  // namespace photred
