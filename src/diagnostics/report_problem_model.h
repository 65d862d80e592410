#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "diagnostics/crash_log.h"
#include "diagnostics/problem_report.h"
#include "diagnostics/problem_report_sender.h"
#include "stores/store_change_registrar.h"

namespace orlune {

// The state behind the report-a-problem window: what the user typed,
// whether the offered crash goes with the report, and which screen the
// window shows. It builds the report and records the outcome of sending it;
// the outside work (gathering facts, sending, the stored crash log) comes
// in as four services fixed at creation. One model lives for the whole run,
// so a reopened window shows what was left in it.
//
// Main thread only. The services answer through the callbacks they are
// given, which must run on the main thread; an answer that arrives after
// the model is gone changes nothing.
class ReportProblemModel {
 public:
  // The screen the window shows, with the report it is about.
  struct Phase {
    enum class Kind { editing, reviewing, sending, sent, failed };

    Kind kind = Kind::editing;
    std::optional<ProblemReport> report;          // reviewing, sending, failed
    std::optional<ProblemReportFailure> failure;  // failed

    static Phase editing() { return {}; }
    static Phase reviewing(ProblemReport report) {
      return {Kind::reviewing, std::move(report), std::nullopt};
    }
    static Phase sending(ProblemReport report) { return {Kind::sending, std::move(report), std::nullopt}; }
    static Phase sent() { return {Kind::sent, std::nullopt, std::nullopt}; }
    static Phase failed(ProblemReport report, ProblemReportFailure failure) {
      return {Kind::failed, std::move(report), failure};
    }
    bool operator==(const Phase&) const = default;
  };

  // The observable properties; observers hear of each change, never of an
  // assignment of an equal value.
  enum class Field { whatHappened, expected, contact, includeCrash, phase, offeredCrash, gatheringFacts };
  using ObserverId = StoreChangeRegistrar<Field>::ObserverId;

  // The report's texts are cut to these many Unicode scalars after trimming.
  static constexpr std::size_t kWhatHappenedLimit = 4000;
  static constexpr std::size_t kExpectedLimit = 2000;
  static constexpr std::size_t kContactLimit = 254;

  template <class T>
  using Reply = std::function<void(T)>;

  struct Services {
    // Gathers the application's facts for one report (the database's part
    // off the UI thread) and answers with them.
    std::function<void(Reply<ReportDiagnostics>)> gatherFacts;
    // Delivers one report; answers with nothing when it was accepted, else
    // why not. Empty in a build without a report service: nothing can be
    // sent, and the report is copied or saved instead.
    std::function<void(ProblemReport, Reply<std::optional<ProblemReportFailure>>)> sendReport;
    // The crash the form should offer now (the newest not yet offered), or
    // nothing, also when the stored log cannot be read.
    std::function<void(Reply<std::optional<CrashLogEntry>>)> crashToOffer;
    // Marks every stored crash offered; a failed write is dropped (the
    // crashes are then offered again).
    std::function<void()> markCrashesOffered;
  };

  explicit ReportProblemModel(Services services);
  ReportProblemModel(const ReportProblemModel&) = delete;
  ReportProblemModel& operator=(const ReportProblemModel&) = delete;

  const std::string& whatHappened() const { return whatHappened_; }
  const std::string& expected() const { return expected_; }
  const std::string& contact() const { return contact_; }
  bool includeCrash() const { return includeCrash_; }
  const Phase& phase() const { return phase_; }
  const std::optional<CrashLogEntry>& offeredCrash() const { return offeredCrash_; }
  // True from Review until the facts arrived.
  bool gatheringFacts() const { return gatheringFacts_; }
  // Whether this build has a report service to send to.
  bool sendsReports() const { return static_cast<bool>(services_.sendReport); }

  void setWhatHappened(std::string text);
  void setExpected(std::string text);
  void setContact(std::string text);
  void setIncludeCrash(bool include);
  void setPhase(Phase phase);
  void setOfferedCrash(std::optional<CrashLogEntry> crash);

  // A contact that is not blank and, trimmed, does not read as an e-mail
  // address: one "@" with something before it and a dot with something on
  // both sides after it, no white space.
  bool contactLooksInvalid() const;
  // "What happened" holds more than white space and the contact is not invalid.
  bool canReview() const;
  // canReview and no facts being gathered: what the Review button follows.
  bool reviewEnabled() const { return canReview() && !gatheringFacts_; }

  // Gathers the facts and, when they arrive, builds the report from the
  // texts then typed (trimmed and cut) with the offered crash when it is
  // included, and moves to reviewing. Does nothing unless reviewEnabled;
  // when the form no longer allows a review by the time the facts arrive,
  // it stays in editing. The typed texts are never changed.
  void review();
  // Sends the report under review or the one that failed: sending, then
  // sent (texts emptied, every stored crash marked offered, no crash
  // offered, include ticked) or failed with the same report. Does nothing
  // in the other phases, so a second press while sending is ignored, and
  // in a build that sends no reports.
  void send();
  // Before each showing of the window: a sent form becomes an empty one
  // and, while editing, the offered crash is asked for again. Reviewing,
  // sending and failed stay as they are.
  void prepareToShow();

  ObserverId addObserver(std::function<void(Field)> observer) {
    return changes_.addObserver(std::move(observer));
  }
  void removeObserver(ObserverId id) { changes_.removeObserver(id); }

 private:
  Services services_;
  std::string whatHappened_;
  std::string expected_;
  std::string contact_;
  bool includeCrash_ = true;
  Phase phase_;
  std::optional<CrashLogEntry> offeredCrash_;
  bool gatheringFacts_ = false;
  // Answers for an older request of the offered crash are dropped.
  std::uint64_t crashRequest_ = 0;
  StoreChangeRegistrar<Field> changes_;
  // Answers hold this weakly: once the model is gone they do nothing.
  std::shared_ptr<ReportProblemModel*> self_;
};

// The first `limit` Unicode scalars of text (all of it when shorter); the
// cut may split a character made of several scalars.
std::string firstUnicodeScalars(std::string_view text, std::size_t limit);

}  // namespace orlune
