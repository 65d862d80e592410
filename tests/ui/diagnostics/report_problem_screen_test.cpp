#include "ui/diagnostics/report_problem_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/diagnostics/crash_offer_date.h"
#include "ui/diagnostics/report_problem_texts.h"

namespace orlune {
namespace {

using Phase = ReportProblemModel::Phase;
using Kind = ReportProblemScreen::Kind;
using Action = ReportProblemAction;

// A model whose services answer at once.
struct ScreenTestModel {
  ScreenTestModel()
      : model({[](auto reply) { reply(ReportDiagnostics{}); }, [](ProblemReport, auto) {},
               [this](auto reply) { reply(crash); }, [] {}}) {}
  std::optional<CrashLogEntry> crash;
  ReportProblemModel model;
};

ProblemReport screenTestReport() {
  ProblemReport report;
  report.whatHappened = "It froze.";
  return report;
}

std::string screenTestDate(double ms) { return "day " + std::to_string(static_cast<long long>(ms)); }

ReportProblemScreen screenOf(const ReportProblemModel& model, const Localizer& localizer = Localizer{}) {
  return reportProblemScreen(model, localizer, screenTestDate);
}

TEST(ReportProblemScreenTest, EachPhaseShowsItsScreenButtonsAndSpacing) {
  const struct {
    Phase phase;
    Kind kind;
    double spacing;
    std::optional<std::string> secondary;
    bool secondaryEnabled;
    std::string primary;
    bool primaryEnabled;
    bool sending;
    std::optional<std::string> failure;
  } cases[] = {
      {Phase::reviewing(screenTestReport()), Kind::review, 12, "Edit", true, "Send Report", true, false, {}},
      {Phase::sending(screenTestReport()), Kind::review, 12, "Edit", false, "Send Report", false, true, {}},
      {Phase::failed(screenTestReport(), ProblemReportFailure::unreachable()), Kind::review, 12, "Edit", true,
       "Try Again", true, false,
       "Orlune couldn't reach the report service. Check your connection and try again."},
      {Phase::sent(), Kind::sent, 20, std::nullopt, true, "Done", true, false, {}},
  };
  for (const auto& c : cases) {
    ScreenTestModel test;
    test.model.setPhase(c.phase);
    const ReportProblemScreen screen = screenOf(test.model);
    EXPECT_EQ(screen.kind, c.kind) << c.primary;
    EXPECT_EQ(screen.spacing, c.spacing) << c.primary;
    EXPECT_EQ(screen.secondaryTitle, c.secondary) << c.primary;
    EXPECT_EQ(screen.secondaryEnabled, c.secondaryEnabled) << c.primary;
    EXPECT_EQ(screen.primaryTitle, c.primary);
    EXPECT_EQ(screen.primaryEnabled, c.primaryEnabled) << c.primary;
    EXPECT_EQ(screen.sending, c.sending) << c.primary;
    EXPECT_EQ(screen.failureText, c.failure) << c.primary;
    if (c.kind == Kind::review) {
      EXPECT_EQ(screen.reportText, screenTestReport().reviewText());
    }
  }
  ScreenTestModel sent;
  sent.model.setPhase(Phase::sent());
  EXPECT_EQ(screenOf(sent.model).title, "Report sent");
  EXPECT_EQ(screenOf(sent.model).subtitle, "Thanks. It's with the people making Orlune now.");
}

TEST(ReportProblemScreenTest, FailureTextsByCause) {
  const std::string refused =
      "The report service couldn't take the report right now. Your words are still here, so you can try "
      "again "
      "later.";
  const struct {
    ProblemReportFailure failure;
    std::string text;
  } cases[] = {
      {ProblemReportFailure::unreachable(),
       "Orlune couldn't reach the report service. Check your connection and try again."},
      {ProblemReportFailure::refused(429),
       "A lot of reports came from this network just now. Wait a minute and try again."},
      {ProblemReportFailure::refused(400), refused},
      {ProblemReportFailure::refused(404), refused},
      {ProblemReportFailure::refused(500), refused},
      {ProblemReportFailure::refused(503), refused},
      {ProblemReportFailure::refused(200), refused},
  };
  for (const auto& c : cases)
    EXPECT_EQ(reportFailureText(c.failure, Localizer{}), c.text) << c.failure.status;
}

TEST(ReportProblemScreenTest, TheFormFollowsTheTextsAndTheOfferedCrash) {
  ScreenTestModel test;
  ReportProblemScreen screen = screenOf(test.model);
  EXPECT_EQ(screen.kind, Kind::form);
  EXPECT_EQ(screen.spacing, 20);
  EXPECT_EQ(screen.title, "Report a problem");
  EXPECT_EQ(screen.secondaryTitle, "Cancel");
  EXPECT_EQ(screen.primaryTitle, "Review Report");
  EXPECT_FALSE(screen.primaryEnabled) << "blank";
  EXPECT_FALSE(screen.crashOffer.has_value());

  const struct {
    const char* what;
    const char* contact;
    bool message;
    bool reviewEnabled;
  } cases[] = {
      {" \n ", "", false, false},        {"x", "   ", false, true},    {"x", "me@host", true, false},
      {"x", "me@host.org", false, true}, {"", "me@host", true, false},
  };
  for (const auto& c : cases) {
    test.model.setWhatHappened(c.what);
    test.model.setContact(c.contact);
    screen = screenOf(test.model);
    EXPECT_EQ(screen.contactMessageShown, c.message) << c.what << "/" << c.contact;
    EXPECT_EQ(screen.primaryEnabled, c.reviewEnabled) << c.what << "/" << c.contact;
  }

  test.crash = CrashLogEntry{1700000000000.0, {}, false, false};
  test.model.prepareToShow();
  test.model.setIncludeCrash(false);
  screen = screenOf(test.model);
  EXPECT_EQ(screen.crashOffer, "Orlune quit unexpectedly on day 1700000000000. Include the crash details?");
  EXPECT_FALSE(screen.includeCrash);

  // While the facts are gathered Review Report waits.
  ReportProblemModel waiting({[](auto) {}, [](ProblemReport, auto) {}, [](auto) {}, [] {}});
  waiting.setWhatHappened("x");
  waiting.review();
  EXPECT_FALSE(screenOf(waiting).primaryEnabled);
}

TEST(ReportProblemScreenTest, ReturnAndEscapeTriggerTheEnabledButtons) {
  const auto screenFor = [](const Phase& phase, const char* what) {
    ScreenTestModel test;
    test.model.setWhatHappened(what);
    test.model.setPhase(phase);
    return screenOf(test.model);
  };
  const struct {
    ReportProblemScreen screen;
    Action onReturn;
    Action onEscape;
  } cases[] = {
      {screenFor(Phase::editing(), "x"), Action::review, Action::closeWindow},
      {screenFor(Phase::editing(), " "), Action::none, Action::closeWindow},
      {screenFor(Phase::reviewing(screenTestReport()), ""), Action::send, Action::edit},
      {screenFor(Phase::sending(screenTestReport()), ""), Action::none, Action::none},
      {screenFor(Phase::failed(screenTestReport(), ProblemReportFailure::refused(429)), ""), Action::send,
       Action::edit},
      {screenFor(Phase::sent(), ""), Action::closeWindow, Action::none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(actionForKey(c.screen, ReportProblemKey::returnKey), c.onReturn) << c.screen.primaryTitle;
    EXPECT_EQ(actionForKey(c.screen, ReportProblemKey::escapeKey), c.onEscape) << c.screen.primaryTitle;
  }
}

TEST(ReportProblemScreenTest, TranslatedTextsGetTheirValuesAfterLookup) {
  Localizer german;
  german.addTranslation("Orlune quit unexpectedly on %@. Include the crash details?",
                        "Orlune wurde am %@ unerwartet beendet. Absturzdetails mitsenden?");
  german.addTranslation("Try Again", "Erneut versuchen");
  EXPECT_EQ(crashOfferLabel("17.12.2026", german),
            "Orlune wurde am 17.12.2026 unerwartet beendet. Absturzdetails mitsenden?");
  // A date that looks like a placeholder is still only a value.
  EXPECT_EQ(crashOfferLabel("%@ %lld", Localizer{}),
            "Orlune quit unexpectedly on %@ %lld. Include the crash details?");
  ScreenTestModel test;
  test.model.setPhase(Phase::failed(screenTestReport(), ProblemReportFailure::unreachable()));
  EXPECT_EQ(screenOf(test.model, german).primaryTitle, "Erneut versuchen");
  // The review text is the report's own, never looked up.
  german.addTranslation(screenTestReport().reviewText(), "übersetzt");
  EXPECT_EQ(screenOf(test.model, german).reportText, screenTestReport().reviewText());
}

TEST(CrashOfferDateTest, AbbreviatedDateInTheLocaleAndZone) {
  // 2026-03-01T02:30:00Z: still 28 February west of Greenwich.
  const double instant = 1772332200000.0;
  const struct {
    const char* locale;
    const char* zone;
    const char* text;
  } cases[] = {
      {"en_US", "UTC", "Mar 1, 2026"},
      {"en_US", "America/Los_Angeles", "Feb 28, 2026"},
      {"en_GB", "Europe/London", "1 Mar 2026"},
      {"de_DE", "Europe/Berlin", "1. M\u00e4rz 2026"},
      {"ja_JP", "Asia/Tokyo", "2026\u5e743\u67081\u65e5"},
      {"en_US", "Not/AZone", "Mar 1, 2026"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(crashOfferDate(instant, c.locale, c.zone), c.text) << c.locale << c.zone;
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

TEST(ReportProblemScreenTest, ABuildWithoutAReportServiceOffersCopyAndSaveInsteadOfSend) {
  ReportProblemModel model(
      {[](auto reply) { reply(ReportDiagnostics{}); }, {}, [](auto reply) { reply(std::nullopt); }, [] {}});
  EXPECT_FALSE(model.sendsReports());
  const ReportProblemScreen form = screenOf(model);
  EXPECT_TRUE(
      form.subtitle.starts_with("This build of Orlune can't send reports, so you can copy your report"));
  model.setPhase(Phase::reviewing(screenTestReport()));
  const ReportProblemScreen review = screenOf(model);
  EXPECT_EQ(review.subtitle, "This is the whole report, as it reads when you share it.");
  EXPECT_EQ(review.noticeText,
            "This build of Orlune has no report service, so nothing is sent. Copy the report or save it to a "
            "file.");
  EXPECT_EQ(review.primaryTitle, "Copy Report");
  EXPECT_EQ(review.saveTitle, "Save to File\u2026");
  EXPECT_EQ(review.failureText, std::nullopt);
  EXPECT_EQ(primaryAction(review), Action::copyReport);
  EXPECT_EQ(actionForKey(review, ReportProblemKey::returnKey), Action::copyReport);
  EXPECT_EQ(saveAction(review), Action::saveReport);
  EXPECT_EQ(secondaryAction(review), Action::edit);
  // Send cannot start: nothing is attempted, so nothing can fail.
  performReportProblemAction(model, Action::send);
  model.send();
  EXPECT_EQ(model.phase().kind, Phase::Kind::reviewing);

  // With a service the review keeps its Send and no notice.
  ScreenTestModel served;
  served.model.setPhase(Phase::reviewing(screenTestReport()));
  const ReportProblemScreen sending = screenOf(served.model);
  EXPECT_EQ(sending.primaryTitle, "Send Report");
  EXPECT_EQ(sending.saveTitle, std::nullopt);
  EXPECT_EQ(sending.noticeText, std::nullopt);
  EXPECT_EQ(saveAction(sending), Action::none);
}

// A model with a report service or without one, offering a crash.
using SendReport = decltype(ReportProblemModel::Services::sendReport);

struct ServiceTestModel {
  explicit ServiceTestModel(bool sendsReports)
      : model({[](auto reply) { reply(ReportDiagnostics{}); },
               sendsReports ? SendReport([](ProblemReport, auto) {}) : SendReport(),
               [](auto reply) {
                 reply(CrashLogEntry{1700000000000.0, {}, false, false});
               },
               [] {}}) {
    model.prepareToShow();
  }
  ReportProblemModel model;
};

TEST(ReportProblemScreenTest, TheCrashOfferSaysWhereTheCrashDetailsGo) {
  const struct {
    bool sendsReports;
    std::string offer;
  } cases[] = {
      {true, "Orlune quit unexpectedly on day 1700000000000. Include the crash details?"},
      {false,
       "Orlune quit unexpectedly on day 1700000000000. Include the crash details in the report you copy or "
       "save?"},
  };
  for (const auto& c : cases) {
    ServiceTestModel test(c.sendsReports);
    EXPECT_EQ(screenOf(test.model).crashOffer, c.offer) << c.sendsReports;
    EXPECT_EQ(crashOfferLabel("day 1700000000000", Localizer{}, c.sendsReports), c.offer);
  }
}

// However the model came to a phase, a build without a report service
// offers no send and no retry: no Send Report, no Try Again, no failure
// that asks to try again, no spinner; Copy and Save stay at hand.
TEST(ReportProblemScreenTest, WithoutAServiceNoPhaseOffersASendOrARetry) {
  const Phase phases[] = {
      Phase::editing(),
      Phase::reviewing(screenTestReport()),
      Phase::sending(screenTestReport()),
      Phase::failed(screenTestReport(), ProblemReportFailure::unreachable()),
      Phase::failed(screenTestReport(), ProblemReportFailure::refused(429)),
      Phase::failed(screenTestReport(), ProblemReportFailure::refused(500)),
  };
  for (const Phase& phase : phases) {
    ServiceTestModel test(false);
    test.model.setWhatHappened("It froze.");
    test.model.setPhase(phase);
    const ReportProblemScreen screen = screenOf(test.model);
    SCOPED_TRACE(screen.title + " / " + screen.primaryTitle);
    for (const std::string& text : {screen.subtitle, screen.primaryTitle, screen.secondaryTitle.value_or(""),
                                    screen.noticeText.value_or(""), screen.crashOffer.value_or("")}) {
      EXPECT_EQ(text.find("Send"), std::string::npos) << text;
      EXPECT_EQ(text.find("Try Again"), std::string::npos) << text;
      EXPECT_EQ(text.find("try again"), std::string::npos) << text;
    }
    EXPECT_EQ(screen.failureText, std::nullopt);
    EXPECT_FALSE(screen.sending);
    for (const ReportProblemKey key : {ReportProblemKey::returnKey, ReportProblemKey::escapeKey}) {
      EXPECT_NE(actionForKey(screen, key), Action::send);
    }
    EXPECT_NE(primaryAction(screen), Action::send);
    if (screen.kind == Kind::review) {
      EXPECT_EQ(screen.primaryTitle, "Copy Report");
      EXPECT_TRUE(screen.primaryEnabled);
      EXPECT_EQ(primaryAction(screen), Action::copyReport);
      EXPECT_EQ(saveAction(screen), Action::saveReport);
      EXPECT_EQ(secondaryAction(screen), Action::edit);
    }
  }
}

}  // namespace
}  // namespace orlune
