// The fuzzers' demands on photred's output.
#include "checks.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/real6.h"
#include "report/report_reader.h"

namespace photred::fuzz {
namespace {

std::string failureContext;

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  return true;
}

}  // namespace

void fail(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "\n*** %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) {
    std::string_view shown = detail.substr(0, 2000);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(shown.size()), shown.data());
  }
  if (!failureContext.empty()) std::fprintf(stderr, "--- %s\n", failureContext.c_str());
  std::abort();
}

void setFailureContext(std::string context) { failureContext = std::move(context); }

bool showsNonFinite(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && isLetter(text[i - 1])) continue;
    if (startsWithNoCase(text, i, "nan") && (i + 3 == text.size() || !isLetter(text[i + 3]))) return true;
    if (startsWithNoCase(text, i, "inf") &&
        (i + 3 == text.size() || !isLetter(text[i + 3]) || startsWithNoCase(text, i, "infinity")))
      return true;
  }
  return false;
}

void checkReport(std::string_view text, bool complete) {
  if (showsNonFinite(text)) fail("the report shows NaN or infinity", text);
  if (!complete) return;
  try {
    parseReport(text);
  } catch (const ReportFormatError& error) {
    fail("the report is not of its format: line " + std::to_string(error.line) + ": " + error.reason, text);
  }
}

void checkSampleFile(const std::string& path) {
  std::string bytes = readWholeFile(path);
  if (bytes.size() % 12 != 0) fail("a sample file does not hold whole records", path);
  for (std::size_t at = 0; at < bytes.size(); at += 6) {
    long double value = Real6::fromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data() + at)).value();
    if (!std::isfinite(value)) fail("a sample file holds a value that is not finite", path);
  }
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace photred::fuzz
