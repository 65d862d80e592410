#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/unicode_text.h"
#include "profile/narration/you_profile_claim_evidence_copy.h"
#include "profile/narration/you_profile_marked_text.h"
#include "profile/narration/you_profile_record_line_evidence.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/narration/you_profile_weekly_change_copy.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

struct CopyGoldenCase {
  int line = 0;
  std::string operation;
  std::string arguments;
  std::string expected;
};

std::string goldenTrimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::vector<std::string> goldenSplit(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (goldenTrimmed(text).empty()) return parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(
        goldenTrimmed(text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

std::vector<CopyGoldenCase> loadCopyGoldenCases() {
  std::ifstream file(ORLUNE_YOU_PROFILE_COPY_GOLDEN);
  std::vector<CopyGoldenCase> cases;
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    if (goldenTrimmed(line).empty() || line.front() == '#') continue;
    const std::size_t first = line.find('|');
    const std::size_t second = first == std::string::npos ? first : line.find('|', first + 1);
    if (second == std::string::npos) {
      ADD_FAILURE() << "malformed golden line " << number << ": " << line;
      continue;
    }
    cases.push_back({number, goldenTrimmed(line.substr(0, first)),
                     goldenTrimmed(line.substr(first + 1, second - first - 1)),
                     goldenTrimmed(line.substr(second + 1))});
  }
  return cases;
}

std::optional<YouProfileToolEntryPoint> goldenEntryPoint(const std::string& text) {
  if (text == "desktop") return YouProfileToolEntryPoint::desktop;
  if (text == "web") return YouProfileToolEntryPoint::web;
  if (text == "terminal") return YouProfileToolEntryPoint::terminal;
  return std::nullopt;
}

std::string goldenCopyText(const CopyGoldenCase& c, const YouProfileSharedCopy& shared) {
  const std::vector<std::string> args = goldenSplit(c.arguments, ',');
  const auto integer = [&](std::size_t index) { return std::stoll(args.at(index)); };
  const YouProfileWeeklyChangeCopy weekly(shared);
  const YouProfileClaimEvidenceCopy evidence(shared);
  const std::string& op = c.operation;
  if (op == "spokenDuration") return shared.spokenDuration(integer(0));
  if (op == "scheduleTimeOfDayText") return shared.scheduleTimeOfDayText(integer(0));
  if (op == "roundedCountText") {
    const YouProfileCountText count = YouProfileSharedCopy::roundedCountText(std::stod(args.at(0)));
    return count.text + (count.isSingular ? " singular" : " plural");
  }
  if (op == "pluralWeekdayName") return shared.pluralWeekdayName(static_cast<ISOWeekday>(integer(0)));
  if (op == "workKindPhrase") {
    for (WorkType kind : allWorkTypes()) {
      if (toLowercase(workTypeRawValue(kind)) == args.at(0)) {
        return shared.workKindPhrase(kind).value_or("(none)");
      }
    }
    return "(unknown kind)";
  }
  if (op == "shareBand")
    return std::string(youProfileShareBandText(youProfileShareBandOf(integer(0), integer(1))));
  if (op == "coverageLine") return shared.coverageLine(integer(0), integer(1));
  if (op == "youDayLabel") return YouProfileSharedCopy::youDayLabel(args.at(0));
  if (op == "dayRangeLabel") return YouProfileSharedCopy::dayRangeLabel(args.at(0), args.at(1));
  if (op == "calendarTitlesText") return shared.calendarTitlesText(goldenSplit(c.arguments, ';'));
  if (op == "monthThird") return weekly.monthThird(args.at(0));
  if (op == "whenPhrase") return weekly.whenPhrase(args.at(0));
  if (op == "entryPointsPhrase") {
    std::vector<YouProfileToolEntryPoint> entryPoints;
    for (const std::string& arg : args) entryPoints.push_back(goldenEntryPoint(arg).value());
    return entryPointsPhrase(entryPoints, shared.localizer());
  }
  if (op == "recurringRepetition") {
    YouProfileEvidenceDisclosure d;
    d.discoveryDays = static_cast<int>(integer(0));
    d.discoveryWeeks = static_cast<int>(integer(1));
    d.confirmationDays = static_cast<int>(integer(2));
    d.confirmationWeeks = static_cast<int>(integer(3));
    return evidence.recurringRepetition(d);
  }
  if (op == "recentRepetition") {
    YouProfileEvidenceDisclosure d;
    d.eligibleDays = static_cast<int>(integer(0));
    d.eligibleWeeks = static_cast<int>(integer(1));
    return evidence.recentRepetition(d);
  }
  if (op == "recentSummary") return evidence.recentSummary(static_cast<int>(integer(0)));
  if (op == "recordLineRationale") {
    std::vector<std::string> days;
    for (long long day = 1; day <= integer(0); ++day)
      days.push_back("2024-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day));
    return youProfileRecordLineEvidence(days, RetentionPolicy::forever, "", shared.localizer())
        ->record()
        .tierRationale;
  }
  return "(unknown operation " + op + ")";
}

TEST(YouProfileCopyGoldenTest, EveryEnglishTextMatchesTheGoldenTable) {
  const std::vector<CopyGoldenCase> cases = loadCopyGoldenCases();
  ASSERT_GT(cases.size(), 90u) << "golden file not found or truncated: " << ORLUNE_YOU_PROFILE_COPY_GOLDEN;
  const YouProfileSharedCopy shared;
  for (const CopyGoldenCase& c : cases) {
    EXPECT_EQ(goldenCopyText(c, shared), c.expected)
        << "line " << c.line << ": " << c.operation << " | " << c.arguments;
  }
}

}  // namespace
}  // namespace orlune
