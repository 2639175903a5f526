// The SVG light curve.  Each panel spans every time of its section and every
// value that could be reduced, with a small margin, so that no point falls
// outside its frame; the ticks are round steps of 1, 2 or 5 times a power of
// ten.  All coordinates are computed in long double from finite report values
// over a span that is never 0, so no NaN or infinity can reach the picture.
#include "plot_svg.h"

#include <cmath>
#include <cstdio>

#include "common/tables.h"
#include "report/report_format.h"

namespace photred {
namespace {

constexpr int kWidth = 960;
constexpr int kPanelHeight = 340;
constexpr int kLeft = 96, kRight = 24, kTop = 60, kBottom = 52;  // margins of the plot area in a panel, pixels
constexpr int kMaxTicks = 12;
constexpr long double kMarginShare = 0.04L;  // share of the span added below and above the data

struct Axis {
  long double lo = 0, hi = 1;  // the range shown
  long double step = 1;        // between ticks
  long double firstTick = 0;
  int ticks = 0;
};

std::string number(long double value, int decimals) {
  char text[80];
  std::snprintf(text, sizeof text, "%.*Lf", decimals, value);
  return text;
}

std::string coordinate(long double value) { return number(value, 2); }

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c; break;
    }
  }
  return out;
}

// The range from `lo` to `hi` (lo <= hi) with a margin on both sides; a
// single value gets a span of its own size (or 1 for 0) around it.
Axis axisOver(long double lo, long double hi) {
  Axis a;
  long double span = hi - lo;
  if (!(span > 0)) {
    span = std::fabs(lo) > 0 ? std::fabs(lo) * 0.1L : 1.0L;
    lo -= span / 2;
    hi += span / 2;
  }
  a.lo = lo - span * kMarginShare;
  a.hi = hi + span * kMarginShare;
  long double raw = (a.hi - a.lo) / 6;
  long double power = std::pow(10.0L, std::floor(std::log10(raw)));
  a.step = power;
  for (long double factor : {2.0L, 5.0L, 10.0L}) {
    if (raw > a.step) a.step = power * factor;
  }
  a.firstTick = std::ceil(a.lo / a.step) * a.step;
  long double count = std::floor((a.hi - a.firstTick) / a.step) + 1;
  a.ticks = count < 0 ? 0 : count > kMaxTicks ? kMaxTicks : static_cast<int>(count);
  return a;
}

// Where `value` stands between pixel `from` (at lo) and pixel `to` (at hi).
long double place(const Axis& a, long double value, long double from, long double to) {
  return from + (value - a.lo) / (a.hi - a.lo) * (to - from);
}

// A tick's text: as many decimals as the step needs, or the exponent form for
// very large or very small steps.
std::string tickLabel(const Axis& a, long double value) {
  if (std::fabs(value) < a.step * 1e-6L) value = 0;  // no "-0.0" from rounding
  int decimals = static_cast<int>(-std::floor(std::log10(a.step) + 1e-9L));
  long double largest = std::fmax(std::fabs(a.lo), std::fabs(a.hi));
  if (decimals > 6 || largest >= 1e9L) {
    char text[48];
    std::snprintf(text, sizeof text, "%.4Lg", value);
    return text;
  }
  return number(value, decimals < 0 ? 0 : decimals);
}

std::string headerTitle(const ReportHeader& h) {
  std::string kind = h.solarTime ? "SOLAR, ZONE " + std::string(ZoneLabels[h.zone]) : "SIDEREAL";
  const std::string dot = " \u00b7 ";  // blanks alone would collapse in SVG text
  return h.dateText + dot + kind + dot + "MAIN Star No. " + std::to_string(h.mainStar) + dot + "COMPARISON Star No. " +
         std::to_string(h.comparisonStar) + dot + "FILTER " + std::string(FilterNames[h.filter]);
}

std::string sectionNote(const ReportSection& s, std::size_t index, std::size_t sections) {
  std::size_t undefined = 0;
  for (const auto& line : s.lines) undefined += line.defined ? 0 : 1;
  std::string note = "section " + std::to_string(index + 1) + " of " + std::to_string(sections) + ": " +
                     std::to_string(s.lines.size()) + (s.lines.size() == 1 ? " integration" : " integrations");
  if (undefined > 0) note += ", " + std::to_string(undefined) + " of them " + std::string(kUndefinedValue) + " (not drawn)";
  return note;
}

struct Frame {
  long double left, right, top, bottom;  // pixels
};

void drawAxes(std::string& svg, const Frame& f, const Axis& x, const Axis& y) {
  svg += "<g class=\"axes\" stroke=\"#bbbbbb\" stroke-width=\"0.6\">\n";
  for (int i = 0; i < x.ticks; ++i) {
    std::string px = coordinate(place(x, x.firstTick + i * x.step, f.left, f.right));
    svg += "<line x1=\"" + px + "\" y1=\"" + coordinate(f.top) + "\" x2=\"" + px + "\" y2=\"" + coordinate(f.bottom) +
           "\"/>\n";
  }
  for (int i = 0; i < y.ticks; ++i) {
    std::string py = coordinate(place(y, y.firstTick + i * y.step, f.bottom, f.top));
    svg += "<line x1=\"" + coordinate(f.left) + "\" y1=\"" + py + "\" x2=\"" + coordinate(f.right) + "\" y2=\"" + py +
           "\"/>\n";
  }
  svg += "</g>\n<rect class=\"frame\" x=\"" + coordinate(f.left) + "\" y=\"" + coordinate(f.top) + "\" width=\"" +
         coordinate(f.right - f.left) + "\" height=\"" + coordinate(f.bottom - f.top) +
         "\" fill=\"none\" stroke=\"#333333\" stroke-width=\"1\"/>\n";
  svg += "<g class=\"ticks\" font-size=\"11\" fill=\"#333333\">\n";
  for (int i = 0; i < x.ticks; ++i) {
    long double value = x.firstTick + i * x.step;
    svg += "<text x=\"" + coordinate(place(x, value, f.left, f.right)) + "\" y=\"" + coordinate(f.bottom + 16) +
           "\" text-anchor=\"middle\">" + tickLabel(x, value) + "</text>\n";
  }
  for (int i = 0; i < y.ticks; ++i) {
    long double value = y.firstTick + i * y.step;
    svg += "<text x=\"" + coordinate(f.left - 6) + "\" y=\"" + coordinate(place(y, value, f.bottom, f.top) + 4) +
           "\" text-anchor=\"end\">" + tickLabel(y, value) + "</text>\n";
  }
  svg += "</g>\n";
  long double middleY = (f.top + f.bottom) / 2;
  svg += "<text class=\"label\" x=\"" + coordinate((f.left + f.right) / 2) + "\" y=\"" + coordinate(f.bottom + 38) +
         "\" font-size=\"12\" text-anchor=\"middle\">time (hours)</text>\n";
  svg += "<text class=\"label\" x=\"18\" y=\"" + coordinate(middleY) + "\" font-size=\"12\" text-anchor=\"middle\" " +
         "transform=\"rotate(-90 18 " + coordinate(middleY) + ")\">main / comparison</text>\n";
}

void drawSection(std::string& svg, const ReportSection& s, std::size_t index, std::size_t sections) {
  long double top = static_cast<long double>(index) * kPanelHeight;
  Frame f{kLeft, kWidth - kRight, top + kTop, top + kPanelHeight - kBottom};
  long double xLo = s.lines.front().hours, xHi = xLo, yLo = 0, yHi = 0;
  bool anyValue = false;
  for (const auto& line : s.lines) {
    xLo = std::fmin(xLo, line.hours);
    xHi = std::fmax(xHi, line.hours);
    if (!line.defined) continue;
    yLo = anyValue ? std::fmin(yLo, line.value) : line.value;
    yHi = anyValue ? std::fmax(yHi, line.value) : line.value;
    anyValue = true;
  }
  Axis x = axisOver(xLo, xHi);
  Axis y = anyValue ? axisOver(yLo, yHi) : axisOver(0, 1);

  svg += "<g class=\"panel\" id=\"section-" + std::to_string(index + 1) + "\">\n";
  svg += "<text class=\"title\" x=\"" + coordinate(f.left) + "\" y=\"" + coordinate(top + 24) +
         "\" font-size=\"15\" font-weight=\"bold\">" + escaped(headerTitle(s.header)) + "</text>\n";
  svg += "<text class=\"note\" x=\"" + coordinate(f.left) + "\" y=\"" + coordinate(top + 42) +
         "\" font-size=\"12\" fill=\"#555555\">" + escaped(sectionNote(s, index, sections)) + "</text>\n";
  drawAxes(svg, f, x, y);
  svg += "<g class=\"points\" fill=\"#1f4fb4\">\n";
  for (const auto& line : s.lines) {
    if (!line.defined) continue;
    svg += "<circle cx=\"" + coordinate(place(x, line.hours, f.left, f.right)) + "\" cy=\"" +
           coordinate(place(y, line.value, f.bottom, f.top)) + "\" r=\"2.2\"/>\n";
  }
  svg += "</g>\n</g>\n";
}

}  // namespace

std::string plotReport(const Report& report, std::string_view title) {
  std::size_t panels = report.sections.empty() ? 1 : report.sections.size();
  std::string height = std::to_string(panels * kPanelHeight);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) + "\" height=\"" + height +
         "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " + height + "\" font-family=\"sans-serif\">\n";
  svg += "<title>" + escaped(title) + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  if (report.sections.empty()) {
    svg += "<text class=\"note\" x=\"" + std::to_string(kLeft) + "\" y=\"40\" font-size=\"14\">" + escaped(title) +
           ": the report holds no section (no integration was reduced).</text>\n";
  }
  for (std::size_t i = 0; i < report.sections.size(); ++i) drawSection(svg, report.sections[i], i, report.sections.size());
  svg += "</svg>\n";
  return svg;
}

}  // namespace photred
