#include "ui/diagnostics/report_problem_texts.h"

namespace orlune {

std::string reportFailureText(const ProblemReportFailure& failure, const Localizer& localizer) {
  if (failure.kind == ProblemReportFailure::Kind::unreachable) {
    return localizer.text(report_problem_texts::kUnreachable);
  }
  if (failure.status == 429) return localizer.text(report_problem_texts::kTooManyReports);
  return localizer.text(report_problem_texts::kRefused);
}

std::string crashOfferLabel(std::string_view dateText, const Localizer& localizer, bool sendsReports) {
  return localizer.format(
      sendsReports ? report_problem_texts::kCrashOffer : report_problem_texts::kCrashOfferNoService,
      {std::string(dateText)});
}

}  // namespace orlune
