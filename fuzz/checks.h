// What the fuzz targets demand of every run, whatever the input: no NaN or
// infinity in any text photred writes, only well-formed lines in the
// report, only finite values in the sample files.  A broken demand ends the
// process with a message, which libFuzzer records as a crash with the input
// that caused it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace photred::fuzz {

// Prints `what` (and `detail`, cut to a screenful), then the context last
// set, and aborts.
[[noreturn]] void fail(std::string_view what, std::string_view detail = {});
// What fail() adds about the input being run (the exit status, the names...).
void setFailureContext(std::string context);

// True when `text` holds "nan" or "inf" (any case) as a word of its own or
// the start of one ("infinity", "-nan", "1.#INF"), not inside a word.
bool showsNonFinite(std::string_view text);

// Fails if the report shows NaN or infinity; when `complete`, also unless
// the report's own reader takes the whole of it.
void checkReport(std::string_view text, bool complete);

// Fails unless the file holds whole 12-byte records of two finite values.
void checkSampleFile(const std::string& path);

// The whole file, or nothing when it cannot be read.
std::string readWholeFile(const std::string& path);

}  // namespace photred::fuzz
