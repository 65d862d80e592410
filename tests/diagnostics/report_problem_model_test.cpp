#include "diagnostics/report_problem_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orlune {
namespace {

using Phase = ReportProblemModel::Phase;
using Field = ReportProblemModel::Field;

// The four services as a test drives them: every request is kept with its
// reply, which the test gives when it wants.
struct FakeReportServices {
  std::vector<ReportProblemModel::Reply<ReportDiagnostics>> factRequests;
  std::vector<std::pair<ProblemReport, ReportProblemModel::Reply<std::optional<ProblemReportFailure>>>> sends;
  std::vector<ReportProblemModel::Reply<std::optional<CrashLogEntry>>> crashRequests;
  int markedOffered = 0;

  ReportProblemModel::Services services() {
    return {
        [this](auto reply) { factRequests.push_back(std::move(reply)); },
        [this](ProblemReport report, auto reply) { sends.emplace_back(std::move(report), std::move(reply)); },
        [this](auto reply) { crashRequests.push_back(std::move(reply)); }, [this] { ++markedOffered; }};
  }
};

ReportDiagnostics modelTestFacts(const std::string& version) {
  ReportDiagnostics facts;
  facts.appVersion = version;
  facts.databaseMegabytes = 12;
  return facts;
}

CrashLogEntry modelTestCrash(double at, std::int64_t signal) {
  CrashLogEntry entry;
  entry.crashedAtMs = at;
  entry.summary.signal = signal;
  return entry;
}

class ReportProblemModelTest : public ::testing::Test {
 protected:
  ReportProblemModelTest() {
    model.addObserver([this](Field field) { changes.push_back(field); });
  }

  // Types a valid form and reviews it with the given facts.
  void reviewWith(const ReportDiagnostics& facts) {
    model.setWhatHappened("The week view froze.");
    model.review();
    ASSERT_FALSE(fake.factRequests.empty());
    fake.factRequests.back()(facts);
    ASSERT_EQ(model.phase().kind, Phase::Kind::reviewing);
  }

  FakeReportServices fake;
  ReportProblemModel model{fake.services()};
  std::vector<Field> changes;
};

TEST_F(ReportProblemModelTest, ContactAndReviewRules) {
  const struct {
    const char* contact;
    bool invalid;
  } contacts[] = {
      {"", false},
      {"   ", false},
      {" \n\t", false},
      {"a@b.c", false},
      {"  a@b.c\n", false},
      {"a@b.c.", false},
      {"first.last@mail.example.co.uk", false},
      {"a@b..c", false},
      {"a@b.", true},
      {"a@b", true},
      {"a@.c", true},
      {"a b@c.d", true},
      {"a@b.c d", true},
      {"a\n@b.c", true},
      {"a@@b.c", true},
      {"a@b@c.d", true},
      {"@b.c", true},
      {"abc", true},
  };
  for (const auto& c : contacts) {
    model.setContact(c.contact);
    EXPECT_EQ(model.contactLooksInvalid(), c.invalid) << '"' << c.contact << '"';
    for (const char* what : {"", " \n\t\u00a0\u2028", "It froze", "\n It froze \n"}) {
      model.setWhatHappened(what);
      const bool blank = std::string(what).find("froze") == std::string::npos;
      EXPECT_EQ(model.canReview(), !blank && !c.invalid) << '"' << c.contact << "\" / \"" << what << '"';
    }
  }
  // The expected text never matters.
  model.setContact("");
  model.setWhatHappened("x");
  model.setExpected("");
  EXPECT_TRUE(model.canReview());
}

TEST_F(ReportProblemModelTest, ReviewTrimsAndCutsTheTextsByUnicodeScalarsAndKeepsWhatWasTyped) {
  const auto repeated = [](const std::string& unit, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += unit;
    return text;
  };
  const std::string padding = "  \n\t\u3000";
  // "é" is two bytes and "𝄞" four: the limits count scalars, not bytes.
  for (const std::string unit : {"a", "\u00e9", "\U0001D11E"}) {
    for (const std::size_t over : {0, 1}) {
      FakeReportServices services;
      ReportProblemModel form(services.services());
      const std::string what = padding + repeated(unit, 4000 + over) + padding;
      form.setWhatHappened(what);
      form.setExpected(padding + repeated(unit, 2000 + over) + padding);
      form.setContact(padding + repeated(unit, 248 + over) + "@b.com" + padding);
      form.review();
      ASSERT_EQ(services.factRequests.size(), 1u) << unit;
      services.factRequests.front()(modelTestFacts("1.0"));
      ASSERT_EQ(form.phase().kind, Phase::Kind::reviewing) << unit;
      const ProblemReport& report = *form.phase().report;
      EXPECT_EQ(report.whatHappened, repeated(unit, 4000)) << unit << over;
      EXPECT_EQ(report.expected, repeated(unit, 2000)) << unit << over;
      EXPECT_EQ(report.contact, repeated(unit, 248 + over) + (over ? "@b.co" : "@b.com")) << unit << over;
      EXPECT_EQ(report.diagnostics, modelTestFacts("1.0"));
      EXPECT_EQ(form.whatHappened(), what) << "the typed text stays as typed";
    }
  }
}

TEST_F(ReportProblemModelTest, ACutMayEndInWhiteSpaceOrSplitACharacter) {
  std::string text(3999, 'a');
  model.setWhatHappened(text + " b");
  model.setExpected(std::string(1999, 'x') + "e\u0301tc");
  model.review();
  fake.factRequests.front()(modelTestFacts("1.0"));
  EXPECT_EQ(model.phase().report->whatHappened, text + " ");
  EXPECT_EQ(model.phase().report->expected, std::string(1999, 'x') + "e");
  EXPECT_EQ(firstUnicodeScalars("\U0001D11E\u00e9", 1), "\U0001D11E");
}

TEST_F(ReportProblemModelTest, ReviewGathersFactsOnceAndEntersTheReviewWhenTheyArrive) {
  model.setWhatHappened("");
  model.review();
  EXPECT_TRUE(fake.factRequests.empty()) << "a blank form does not review";
  model.setWhatHappened("x");
  model.setContact("not an address");
  model.review();
  EXPECT_TRUE(fake.factRequests.empty()) << "an invalid contact does not review";

  model.setContact("me@example.org");
  model.review();
  EXPECT_TRUE(model.gatheringFacts());
  EXPECT_FALSE(model.reviewEnabled());
  model.review();
  EXPECT_EQ(fake.factRequests.size(), 1u) << "a second press while the facts are gathered";
  EXPECT_EQ(model.phase(), Phase::editing());

  model.setWhatHappened("It froze when I opened the week.");  // typed while the facts were read
  fake.factRequests.front()(modelTestFacts("2.0"));
  EXPECT_FALSE(model.gatheringFacts());
  ASSERT_EQ(model.phase().kind, Phase::Kind::reviewing);
  EXPECT_EQ(model.phase().report->whatHappened, "It froze when I opened the week.");
  EXPECT_EQ(model.phase().report->contact, "me@example.org");
  EXPECT_EQ(model.phase().report->expected, "");

  // Every review takes the facts afresh.
  model.setPhase(Phase::editing());
  model.review();
  ASSERT_EQ(fake.factRequests.size(), 2u);
  fake.factRequests.back()(modelTestFacts("3.0"));
  EXPECT_EQ(model.phase().report->diagnostics.appVersion, "3.0");
}

TEST_F(ReportProblemModelTest, FactsArrivingForAFormThatWasClearedMeanwhileLeaveItEditing) {
  model.setWhatHappened("x");
  model.review();
  model.setWhatHappened("  ");
  fake.factRequests.front()(modelTestFacts("1.0"));
  EXPECT_EQ(model.phase(), Phase::editing());
  EXPECT_FALSE(model.gatheringFacts());
}

TEST_F(ReportProblemModelTest, TheOfferedCrashGoesWithTheReportOnlyWhenIncluded) {
  const struct {
    bool offered;
    bool include;
    bool attached;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const auto& c : cases) {
    FakeReportServices services;
    ReportProblemModel form(services.services());
    form.setOfferedCrash(c.offered ? std::optional(modelTestCrash(1000, 11)) : std::nullopt);
    form.setIncludeCrash(c.include);
    form.setWhatHappened("x");
    form.review();
    services.factRequests.front()(modelTestFacts("1.0"));
    ASSERT_EQ(form.phase().kind, Phase::Kind::reviewing);
    EXPECT_EQ(form.phase().report->crash.has_value(), c.attached) << c.offered << c.include;
    if (c.attached) {
      EXPECT_EQ(form.phase().report->crash, modelTestCrash(1000, 11).summary);
    }
  }
}

TEST_F(ReportProblemModelTest, ASuccessfulSendEmptiesTheFormAndMarksEveryCrashOffered) {
  model.setOfferedCrash(modelTestCrash(1000, 11));
  model.setIncludeCrash(false);
  model.setExpected("It to scroll.");
  model.setContact("me@example.org");
  reviewWith(modelTestFacts("1.0"));
  const ProblemReport report = *model.phase().report;
  EXPECT_FALSE(report.crash.has_value());

  model.send();
  EXPECT_EQ(model.phase(), Phase::sending(report));
  ASSERT_EQ(fake.sends.size(), 1u);
  EXPECT_EQ(fake.sends.front().first, report);
  model.send();
  EXPECT_EQ(fake.sends.size(), 1u) << "a second press while sending";

  changes.clear();
  fake.sends.front().second(std::nullopt);
  EXPECT_EQ(model.phase(), Phase::sent());
  EXPECT_EQ(model.whatHappened(), "");
  EXPECT_EQ(model.expected(), "");
  EXPECT_EQ(model.contact(), "");
  EXPECT_EQ(fake.markedOffered, 1) << "also when the crash did not go with the report";
  EXPECT_EQ(model.offeredCrash(), std::nullopt);
  EXPECT_TRUE(model.includeCrash());
  EXPECT_EQ(changes, (std::vector<Field>{Field::whatHappened, Field::expected, Field::contact,
                                         Field::offeredCrash, Field::includeCrash, Field::phase}));
}

TEST_F(ReportProblemModelTest, AFailureKeepsEverythingAndTryAgainSendsTheSameReport) {
  const ProblemReportFailure failures[] = {ProblemReportFailure::unreachable(),
                                           ProblemReportFailure::refused(429),
                                           ProblemReportFailure::refused(500)};
  model.setOfferedCrash(modelTestCrash(1000, 11));
  model.setContact(" me@example.org ");
  reviewWith(modelTestFacts("1.0"));
  const ProblemReport report = *model.phase().report;
  ASSERT_TRUE(report.crash.has_value());
  for (const ProblemReportFailure& failure : failures) {
    model.send();
    fake.sends.back().second(failure);
    EXPECT_EQ(model.phase(), Phase::failed(report, failure));
    EXPECT_EQ(model.whatHappened(), "The week view froze.");
    EXPECT_EQ(model.contact(), " me@example.org ");
    EXPECT_EQ(model.offeredCrash(), modelTestCrash(1000, 11));
    EXPECT_TRUE(model.includeCrash());
  }
  // Try Again: the report reviewed first, although the facts differ by now.
  ASSERT_EQ(fake.sends.size(), 3u);
  for (const auto& [sent, reply] : fake.sends) EXPECT_EQ(sent, report);
  EXPECT_TRUE(fake.factRequests.size() == 1u);
  EXPECT_EQ(fake.markedOffered, 0);

  // Edit leaves the failure for the form as typed.
  model.setPhase(Phase::editing());
  EXPECT_EQ(model.whatHappened(), "The week view froze.");
}

TEST_F(ReportProblemModelTest, SendOutsideReviewingAndFailedDoesNothing) {
  model.setWhatHappened("x");
  model.send();  // editing
  reviewWith(modelTestFacts("1.0"));
  model.send();
  model.send();  // sending
  fake.sends.front().second(std::nullopt);
  model.send();  // sent
  EXPECT_EQ(fake.sends.size(), 1u);
  EXPECT_EQ(model.phase(), Phase::sent());
}

TEST_F(ReportProblemModelTest, PrepareToShowTurnsASentFormIntoAnEmptyOneAndRefreshesTheOffer) {
  model.prepareToShow();
  ASSERT_EQ(fake.crashRequests.size(), 1u);
  fake.crashRequests.back()(modelTestCrash(1000, 11));
  EXPECT_EQ(model.offeredCrash(), modelTestCrash(1000, 11));

  model.setOfferedCrash(modelTestCrash(1000, 11));
  reviewWith(modelTestFacts("1.0"));
  // Reviewing, sending and failed reopen on the same screen and ask nothing.
  model.prepareToShow();
  model.send();
  model.prepareToShow();
  fake.sends.back().second(ProblemReportFailure::unreachable());
  const Phase failed = model.phase();
  model.prepareToShow();
  EXPECT_EQ(model.phase(), failed);
  EXPECT_EQ(fake.crashRequests.size(), 1u);

  model.send();
  fake.sends.back().second(std::nullopt);
  model.prepareToShow();
  EXPECT_EQ(model.phase(), Phase::editing());
  EXPECT_EQ(model.whatHappened(), "");
  ASSERT_EQ(fake.crashRequests.size(), 2u);
  fake.crashRequests.back()(std::nullopt);
  EXPECT_EQ(model.offeredCrash(), std::nullopt);

  // A crash recorded since is offered at the next showing.
  model.prepareToShow();
  fake.crashRequests.back()(modelTestCrash(5000, 6));
  EXPECT_EQ(model.offeredCrash(), modelTestCrash(5000, 6));
}

TEST_F(ReportProblemModelTest, AnOfferAnsweredLateChangesNothing) {
  // Two showings: the older answer arrives last.
  model.prepareToShow();
  model.prepareToShow();
  fake.crashRequests[1](modelTestCrash(2000, 6));
  fake.crashRequests[0](modelTestCrash(1000, 11));
  EXPECT_EQ(model.offeredCrash(), modelTestCrash(2000, 6));

  // An offer asked for before a send succeeded names a crash now marked.
  model.prepareToShow();
  reviewWith(modelTestFacts("1.0"));
  model.send();
  fake.sends.back().second(std::nullopt);
  fake.crashRequests.back()(modelTestCrash(2000, 6));
  EXPECT_EQ(model.offeredCrash(), std::nullopt);

  // Answers after the model is gone.
  FakeReportServices services;
  {
    ReportProblemModel gone(services.services());
    gone.prepareToShow();
    gone.setWhatHappened("x");
    gone.review();
  }
  services.crashRequests.front()(modelTestCrash(1000, 11));
  services.factRequests.front()(modelTestFacts("1.0"));
}

TEST_F(ReportProblemModelTest, AssigningAnEqualValueDoesNotNotify) {
  model.setWhatHappened("x");
  model.setWhatHappened("x");
  model.setIncludeCrash(true);
  model.setOfferedCrash(modelTestCrash(1000, 11));
  model.setOfferedCrash(modelTestCrash(1000, 11));
  model.setPhase(Phase::editing());
  EXPECT_EQ(changes, (std::vector<Field>{Field::whatHappened, Field::offeredCrash}));
  CrashLogEntry offered = modelTestCrash(1000, 11);
  offered.offered = true;
  model.setOfferedCrash(offered);
  EXPECT_EQ(changes.back(), Field::offeredCrash) << "a crash differing in a flag is another value";
}

}  // namespace
}  // namespace orlune
