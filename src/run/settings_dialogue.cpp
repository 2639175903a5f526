// Placeholder stages: the settings stand at their defaults until the dialogue exists.
#include "run/settings_dialogue.h"

namespace photred {

void askCorrections(RunSettings&) {}
void askStarsAndWindow(RunSettings&) {}
void refuseSameFile(RunState&, int) {}
void runFilterLoop(RunState&) {}

}  // namespace photred
