#include "diagnostics/problem_report.h"

#include <nlohmann/json.hpp>

#include "base/unicode_text.h"
#include "diagnostics/crash_summary_json.h"

namespace orlune {

namespace {

constexpr std::size_t kReviewTitleScalars = 80;

// The scalars of text up to the first line feed or carriage return.
std::u32string firstReportLine(std::string_view text) {
  std::u32string line;
  std::size_t offset = 0;
  while (offset < text.size()) {
    const char32_t c = decodeUtf8(text, offset);
    if (c == U'\n' || c == U'\r') break;
    line.push_back(c);
  }
  return line;
}

std::string reportUtf8(const std::u32string& scalars) {
  std::string out;
  for (const char32_t c : scalars) appendUtf8(out, c);
  return out;
}

std::string givenOrNot(const std::string& text) { return text.empty() ? std::string("Not given") : text; }

}  // namespace

std::string ProblemReport::reviewTitle() const {
  std::u32string summary = firstReportLine(whatHappened);
  if (summary.size() > kReviewTitleScalars) {
    summary.resize(kReviewTitleScalars - 1);
    while (!summary.empty() && summary.back() == U' ') summary.pop_back();
    summary.push_back(U'\u2026');
  }
  return "Beta report: " + reportUtf8(summary);
}

std::string ProblemReport::reviewText() const {
  std::vector<std::string> lines = {
      reviewTitle(),        "", "**What happened**", whatHappened,        "", "**What they expected**",
      givenOrNot(expected), "", "**Contact**",       givenOrNot(contact), "", "**Diagnostics**"};
  for (const auto& [label, value] : diagnostics.reviewRows()) lines.push_back("- " + label + ": " + value);
  if (crash) {
    lines.emplace_back();
    lines.emplace_back("**Crash**");
    for (std::string& line : crash->reviewLines()) lines.push_back(std::move(line));
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

nlohmann::ordered_json encodeProblemReport(const ProblemReport& report) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["schema"] = ProblemReport::kSchema;
  out["whatHappened"] = report.whatHappened;
  out["expected"] = report.expected;
  out["contact"] = report.contact;
  out["diagnostics"] = encodeReportDiagnostics(report.diagnostics);
  out["crash"] = report.crash ? encodeCrashSummary(*report.crash) : nlohmann::ordered_json(nullptr);
  return out;
}

}  // namespace orlune
