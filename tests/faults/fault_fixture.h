// What the tests of the built program against faults share: photred run as
// a child process with its answers on standard input, a night of one filter
// whose size a test chooses, and the answers that reduce it.
#pragma once

#include <string>
#include <vector>

#include "child_process.h"
#include "obs/obs_record.h"

namespace photred::test {

// The built photred (PHOTRED_BINARY), for the tests run through ctest.
std::string photredBinary();

// The built photred with its answers on standard input, as an operator's
// terminal shows its output: both streams together.
ChildRun runProgram(const std::vector<std::string>& args, const std::string& answers);

// One filter (V) of one night: a run of sky integrations of both channels,
// `starPairs` integrations of the main star (12, channel A) and the
// comparison star (15, channel B) at the same moments, and sky again; 1 s
// integrations started 1.1 s apart.
std::vector<ObsRecord> observingRun(int starPairs);

// The answers, one a line.
std::string script(const std::vector<std::string>& lines);

// The answers that reduce filter V of observingRun with every default.
inline const std::string kReduceV = "\n\n\n12\n15\n\n3\nn\n";

inline constexpr const char* kInputEnded = "The input ended: the run stops.";

// A script that meets every kind of prompt, one answer a line: the file
// names (the report first under the input's name), a key after the warning,
// a bad number and its key, the defaults, a bad star number and its
// re-entry, an even window width, a filter that matches nothing, then two
// filters.
// clang-format off
inline const std::vector<std::string> kEveryPrompt = {
    "night.obs",           // input name
    "night.obs", "",       // report name: the input's, so the warning and its key
    "out",                 // another report name
    "abc", "", "",         // solar time correction: a bad number, its key, the default
    "", "",                // dead times
    "x", "12", "15",       // stars: a bad number and its re-entry, then both
    "8", "",               // smoothing window: even, then the default
    "Q", "3",              // a filter that matches nothing, then V
    "y", "V", "n"};        // more filters: V once more, then no more
// clang-format on

// Answers of kEveryPrompt up to the one that has the first section written
// (the filter V).
inline constexpr std::size_t kFirstSectionAfter = 16;

}  // namespace photred::test
