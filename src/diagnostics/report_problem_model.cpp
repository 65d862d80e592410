#include "diagnostics/report_problem_model.h"

#include "base/regex.h"
#include "base/unicode_text.h"

namespace orlune {

namespace {

const Regex& reportContactPattern() {
  static const Regex pattern = Regex::literal("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$");
  return pattern;
}

}  // namespace

std::string firstUnicodeScalars(std::string_view text, std::size_t limit) {
  std::size_t offset = 0;
  for (std::size_t count = 0; count < limit && offset < text.size(); ++count) decodeUtf8(text, offset);
  return std::string(text.substr(0, offset));
}

ReportProblemModel::ReportProblemModel(Services services)
    : services_(std::move(services)), self_(std::make_shared<ReportProblemModel*>(this)) {}

void ReportProblemModel::setWhatHappened(std::string text) {
  changes_.set(whatHappened_, std::move(text), Field::whatHappened);
}

void ReportProblemModel::setExpected(std::string text) {
  changes_.set(expected_, std::move(text), Field::expected);
}

void ReportProblemModel::setContact(std::string text) {
  changes_.set(contact_, std::move(text), Field::contact);
}

void ReportProblemModel::setIncludeCrash(bool include) {
  changes_.set(includeCrash_, include, Field::includeCrash);
}

void ReportProblemModel::setPhase(Phase phase) { changes_.set(phase_, std::move(phase), Field::phase); }

void ReportProblemModel::setOfferedCrash(std::optional<CrashLogEntry> crash) {
  changes_.set(offeredCrash_, std::move(crash), Field::offeredCrash);
}

bool ReportProblemModel::contactLooksInvalid() const {
  const std::string trimmed = trimWhitespaceAndNewlines(contact_);
  if (trimmed.empty()) return false;
  return !reportContactPattern().contains(trimmed);
}

bool ReportProblemModel::canReview() const {
  if (trimWhitespaceAndNewlines(whatHappened_).empty()) return false;
  return !contactLooksInvalid();
}

void ReportProblemModel::review() {
  if (!reviewEnabled()) return;
  changes_.set(gatheringFacts_, true, Field::gatheringFacts);
  services_.gatherFacts([weak = std::weak_ptr<ReportProblemModel*>(self_)](ReportDiagnostics diagnostics) {
    const auto self = weak.lock();
    if (!self) return;
    ReportProblemModel& model = **self;
    model.changes_.set(model.gatheringFacts_, false, Field::gatheringFacts);
    if (model.phase_.kind != Phase::Kind::editing || !model.canReview()) return;
    ProblemReport report;
    report.whatHappened =
        firstUnicodeScalars(trimWhitespaceAndNewlines(model.whatHappened_), kWhatHappenedLimit);
    report.expected = firstUnicodeScalars(trimWhitespaceAndNewlines(model.expected_), kExpectedLimit);
    report.contact = firstUnicodeScalars(trimWhitespaceAndNewlines(model.contact_), kContactLimit);
    report.diagnostics = std::move(diagnostics);
    if (model.includeCrash_ && model.offeredCrash_) report.crash = model.offeredCrash_->summary;
    model.setPhase(Phase::reviewing(std::move(report)));
  });
}

void ReportProblemModel::send() {
  if (phase_.kind != Phase::Kind::reviewing && phase_.kind != Phase::Kind::failed) return;
  if (!sendsReports()) return;
  ProblemReport report = *phase_.report;
  setPhase(Phase::sending(report));
  services_.sendReport(report, [weak = std::weak_ptr<ReportProblemModel*>(self_),
                                report](std::optional<ProblemReportFailure> failure) {
    const auto self = weak.lock();
    if (!self) return;
    ReportProblemModel& model = **self;
    if (failure) {
      model.setPhase(Phase::failed(report, *failure));
      return;
    }
    model.setWhatHappened({});
    model.setExpected({});
    model.setContact({});
    model.services_.markCrashesOffered();
    ++model.crashRequest_;  // an offer asked for before now may name a crash just marked
    model.setOfferedCrash(std::nullopt);
    model.setIncludeCrash(true);
    model.setPhase(Phase::sent());
  });
}

void ReportProblemModel::prepareToShow() {
  if (phase_.kind == Phase::Kind::sent) setPhase(Phase::editing());
  if (phase_.kind != Phase::Kind::editing) return;
  const std::uint64_t request = ++crashRequest_;
  services_.crashToOffer(
      [weak = std::weak_ptr<ReportProblemModel*>(self_), request](std::optional<CrashLogEntry> crash) {
        const auto self = weak.lock();
        if (!self) return;
        ReportProblemModel& model = **self;
        if (request != model.crashRequest_ || model.phase_.kind != Phase::Kind::editing) return;
        model.setOfferedCrash(std::move(crash));
      });
}

}  // namespace orlune
