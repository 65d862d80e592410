#include "diagnostics/problem_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace orlune {
namespace {

ReportDiagnostics sampleDiagnostics() {
  ReportDiagnostics d;
  d.appVersion = "1.4.2";
  d.appBuild = "87";
  d.macOSVersion = "12.11.0";
  d.architecture = ReportArchitecture::x86;
  d.accessibility = ReportDiagnostics::Permission::granted;
  d.notifications = ReportDiagnostics::Permission::notAsked;
  d.calendarAccess = ReportDiagnostics::Permission::denied;
  d.calendarFeature = true;
  d.recording = ReportDiagnostics::Recording::paused;
  d.databaseMegabytes = 12;
  d.rowCounts = {{ReportDiagnostics::CountedTable::blocks, 5120},
                 {ReportDiagnostics::CountedTable::things, 830},
                 {ReportDiagnostics::CountedTable::streams, 12},
                 {ReportDiagnostics::CountedTable::events, 0}};
  return d;
}

TEST(ProblemReportTest, ReviewTitleCutsTheFirstLineAtEightyScalars) {
  const struct {
    std::string whatHappened;
    std::string summary;
  } cases[] = {
      {std::string(85, 'a'), std::string(79, 'a') + "\u2026"},
      {std::string(80, 'a'), std::string(80, 'a')},
      {std::string(78, 'b') + "\nmore text", std::string(78, 'b')},
      {"first\rsecond", "first"},
      {std::string(70, 'c') + std::string(9, ' ') + "tail", std::string(70, 'c') + "\u2026"},
      {std::string(85, 'e').replace(0, 0, "\u00e9"), "\u00e9" + std::string(78, 'e') + "\u2026"},
      {"", ""},
  };
  for (const auto& c : cases) {
    ProblemReport report;
    report.whatHappened = c.whatHappened;
    EXPECT_EQ(report.reviewTitle(), "Beta report: " + c.summary) << c.whatHappened;
  }
}

TEST(ProblemReportTest, ReviewTextWithoutACrashEndsWithTheRows) {
  ProblemReport report;
  report.whatHappened = "The day view froze.\nTwice.";
  report.diagnostics = sampleDiagnostics();
  EXPECT_EQ(report.reviewText(),
            "Beta report: The day view froze.\n"
            "\n"
            "**What happened**\n"
            "The day view froze.\n"
            "Twice.\n"
            "\n"
            "**What they expected**\n"
            "Not given\n"
            "\n"
            "**Contact**\n"
            "Not given\n"
            "\n"
            "**Diagnostics**\n"
            "- App version: 1.4.2 (build 87)\n"
            "- Linux distribution: 12.11.0\n"
            "- Computer: unknown (x86_64)\n"
            "- Accessibility: granted\n"
            "- Notifications: not asked\n"
            "- Calendar access: denied\n"
            "- Calendar feature: on\n"
            "- People feature: off\n"
            "- Recording: paused\n"
            "- Database: 12 MB\n"
            "- Rows: blocks 5120, things 830, streams 12, events 0, people unknown");
}

TEST(ProblemReportTest, ReviewTextWithACrashAppendsItsLines) {
  ProblemReport report;
  report.whatHappened = "x";
  report.expected = "y";
  report.contact = "me@example.org";
  CrashSummary crash;
  crash.signal = 11;
  report.crash = crash;
  const std::string text = report.reviewText();
  EXPECT_NE(text.find("**What they expected**\ny\n\n**Contact**\nme@example.org\n"), std::string::npos);
  EXPECT_NE(
      text.find(
          "people unknown\n\n**Crash**\n- Crashed in: unknown (build unknown), Linux distribution unknown, "
          "unknown\n- Exception: unknown exception, signal SIGSEGV\n\n```text\n```"),
      std::string::npos)
      << text;
  EXPECT_EQ(text.back(), '`');
}

TEST(ProblemReportTest, JsonHoldsEveryKeyWithNullsForMissingFacts) {
  ProblemReport report;
  report.whatHappened = "x";
  report.diagnostics = sampleDiagnostics();
  const nlohmann::ordered_json json = encodeProblemReport(report);
  EXPECT_EQ(json.at("schema"), 3);
  EXPECT_EQ(json.at("expected"), "");
  EXPECT_EQ(json.at("contact"), "");
  EXPECT_TRUE(json.at("crash").is_null());
  const auto& d = json.at("diagnostics");
  EXPECT_EQ(d.size(), 17u);
  EXPECT_EQ(d.at("databaseMegabytes"), 12);
  EXPECT_EQ(d.at("blocksRows"), 5120);
  EXPECT_TRUE(d.at("peopleRows").is_null());
  EXPECT_EQ(d.at("notifications"), "not asked");
  EXPECT_EQ(d.at("architecture"), "x86_64");
  EXPECT_EQ(d.at("calendarFeature"), true);

  report.diagnostics.databaseMegabytes.reset();
  report.diagnostics.rowCounts.clear();
  const auto empty = encodeProblemReport(report).at("diagnostics");
  EXPECT_TRUE(empty.at("databaseMegabytes").is_null());
  for (const char* key : {"blocksRows", "thingsRows", "streamsRows", "eventsRows", "peopleRows"}) {
    EXPECT_TRUE(empty.at(key).is_null()) << key;
  }
  report.diagnostics.rowCounts.clear();
  const auto rows = report.diagnostics.reviewRows();
  EXPECT_EQ(rows[9].second, "unknown");
  EXPECT_EQ(rows[10].second,
            "blocks unknown, things unknown, streams unknown, events unknown, people unknown");
}

}  // namespace
}  // namespace orlune
