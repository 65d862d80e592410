#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "diagnostics/crash_summary.h"
#include "diagnostics/report_diagnostics.h"

namespace orlune {

// What the user sends from the report window: their own three texts, the
// facts gathered at review, and the crash they chose to include.
struct ProblemReport {
  static constexpr int kSchema = 3;

  std::string whatHappened;  // required by the form
  std::string expected;      // may be empty
  std::string contact;       // an e-mail address for a reply; may be empty
  ReportDiagnostics diagnostics;
  std::optional<CrashSummary> crash;

  bool operator==(const ProblemReport&) const = default;

  // "Beta report: " and the first line of whatHappened, cut to 79 scalars
  // and "…" when longer than 80.
  std::string reviewTitle() const;
  // The Markdown text the review shows and the report reads as on arrival:
  // the title, the user's texts ("Not given" when empty), the diagnostics
  // rows and, with a crash, its lines; joined by line feeds.
  std::string reviewText() const;
};

// The report's JSON object: schema 3, the three texts, the diagnostics and
// the crash or null, in that order (the sender sorts keys).
nlohmann::ordered_json encodeProblemReport(const ProblemReport& report);

}  // namespace orlune
