#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "profile/narration/you_profile_claim_copy.h"
#include "profile/narration/you_profile_earlier_claim_text.h"
#include "profile/narration/you_profile_engine_finding_copy.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

// Sits next to the shared copy's golden table.
std::string sentenceGoldenPath() {
  return (std::filesystem::path(ORLUNE_YOU_PROFILE_COPY_GOLDEN).parent_path() /
          "you_profile_claim_sentences.txt")
      .string();
}

struct SentenceGoldenCase {
  int line = 0;
  std::string operation;
  std::string arguments;
  std::string expected;
};

std::string sentenceGoldenTrimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::vector<std::string> sentenceGoldenSplit(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (sentenceGoldenTrimmed(text).empty()) return parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(
        sentenceGoldenTrimmed(text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

// "operation | arguments | expected"; arguments split at ";". The expected
// text is everything after the second bar, so it may hold bars of its own.
std::vector<SentenceGoldenCase> loadSentenceGoldenCases() {
  std::ifstream file(sentenceGoldenPath());
  std::vector<SentenceGoldenCase> cases;
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    if (sentenceGoldenTrimmed(line).empty() || line.front() == '#') continue;
    const std::size_t first = line.find('|');
    const std::size_t second = first == std::string::npos ? first : line.find('|', first + 1);
    if (second == std::string::npos) {
      ADD_FAILURE() << "malformed golden line " << number << ": " << line;
      continue;
    }
    cases.push_back({number, sentenceGoldenTrimmed(line.substr(0, first)),
                     sentenceGoldenTrimmed(line.substr(first + 1, second - first - 1)),
                     sentenceGoldenTrimmed(line.substr(second + 1))});
  }
  return cases;
}

WorkType sentenceGoldenKind(const std::string& raw) {
  const std::optional<WorkType> kind = workTypeFromRawValue(raw);
  if (!kind) throw std::invalid_argument("unknown kind " + raw);
  return *kind;
}

YouProfileMeetingSize sentenceGoldenSize(const std::string& raw) {
  const std::optional<YouProfileMeetingSize> size = youProfileMeetingSizeFromRawValue(raw);
  if (!size) throw std::invalid_argument("unknown size " + raw);
  return *size;
}

// "name=value" arguments from `from` on.
std::map<std::string, std::string> sentenceGoldenValues(const std::vector<std::string>& args,
                                                        std::size_t from) {
  std::map<std::string, std::string> values;
  for (std::size_t index = from; index < args.size(); ++index) {
    const std::size_t equals = args[index].find('=');
    values[args[index].substr(0, equals)] = equals == std::string::npos ? "" : args[index].substr(equals + 1);
  }
  return values;
}

std::string sentenceGoldenOptional(const std::optional<std::string>& text) { return text.value_or("(none)"); }

std::string engineFindingGoldenJoined(const std::optional<YouProfileEngineFindingText>& words) {
  if (!words) return "(none)";
  std::string joined = words->claim + " // " + words->synthesis;
  for (const YouProfileEngineFindingBullet& bullet : words->bullets)
    joined += " // " + bullet.idSuffix + ": " + bullet.text;
  return joined;
}

// The engine findings' copy: "engine.<finding> | tier; fields…" and
// "fortnight.<finding> | measured fields…".
std::optional<std::string> engineFindingGoldenText(const std::string& op,
                                                   const std::vector<std::string>& args,
                                                   const YouProfileEngineFindingCopy& engine) {
  const auto integer = [&](std::size_t index) {
    return static_cast<std::int64_t>(std::stoll(args.at(index)));
  };
  const auto small = [&](std::size_t index) { return static_cast<int>(std::stoi(args.at(index))); };
  const auto real = [&](std::size_t index) { return std::stod(args.at(index)); };
  const auto direction = [&](std::size_t index) {
    return args.at(index) == "before" ? YouProfileScheduleDirection::before
                                      : YouProfileScheduleDirection::after;
  };
  const auto weekday = [&](std::size_t index) { return isoWeekdayFromNumber(integer(index)).value(); };
  using M = YouProfileWindowMeasurement;
  if (op.starts_with("engine.")) {
    const bool recent = args.at(0) == "recent";
    const std::string kind = op.substr(7);
    YouProfileObservationFinding finding;
    if (kind == "focusShape")
      finding = {YouProfileFocusShape{integer(1), real(2), integer(3)}};
    else if (kind == "reliableFocus")
      finding = {YouProfileReliableFocus{small(1), small(2), integer(3), integer(4)}};
    else if (kind == "meetingRecovery")
      finding = {YouProfileMeetingRecovery{integer(1), integer(2), 5, 0}};
    else if (kind == "meetingPlacement")
      finding = {YouProfileMeetingPlacement{small(1), small(2), small(3)}};
    else if (kind == "browserFragmentation")
      finding = {YouProfileBrowserFragmentation{real(1), real(2), integer(3), integer(4)}};
    else if (kind == "researchToCreation")
      finding = {YouProfileResearchToCreation{small(1), small(2)}};
    else if (kind == "scheduleDeviation")
      finding = {YouProfileScheduleDeviation{weekday(1), direction(2), small(3), small(4)}};
    else if (kind == "timeInFocus")
      finding = {YouProfileTimeInFocus{integer(1)}};
    else
      return std::nullopt;
    return engineFindingGoldenJoined(engine.text(finding, recent));
  }
  if (op == "siteSwitchBullet") return engine.siteSwitchBullet(real(0), real(1));
  if (op.starts_with("fortnight.")) {
    const std::string kind = op.substr(10);
    std::optional<std::string> text;
    if (kind == "focusShape")
      text = engine.fortnight({YouProfileFocusShape{}}, {M::FocusShape{real(0), integer(1)}}, 8);
    else if (kind == "reliableFocus")
      text = engine.fortnight({YouProfileReliableFocus{}}, {M::ReliableFocus{integer(0), integer(1)}}, 8);
    else if (kind == "meetingRecovery")
      text = engine.fortnight({YouProfileMeetingRecovery{}}, {M::MeetingRecovery{integer(0), integer(1)}}, 8);
    else if (kind == "meetingPlacement")
      text = engine.fortnight({YouProfileMeetingPlacement{}}, {M::MeetingPlacement{small(0)}}, small(1));
    else if (kind == "browserFragmentation")
      text = engine.fortnight({YouProfileBrowserFragmentation{}}, {M::BrowserFragmentation{real(0), real(1)}},
                              8);
    else if (kind == "researchToCreation")
      text =
          engine.fortnight({YouProfileResearchToCreation{}}, {M::ResearchToCreation{small(0), small(1)}}, 8);
    else if (kind == "scheduleDeviation")
      text = engine.fortnight({YouProfileScheduleDeviation{weekday(0), direction(1), 1, 1}},
                              {M::ScheduleDeviation{small(2), small(3)}}, 8);
    else if (kind == "mismatched")
      text = engine.fortnight({YouProfileFocusShape{}}, {M::ReliableFocus{1, 1}}, 8);
    else
      return std::nullopt;
    return sentenceGoldenOptional(text);
  }
  return std::nullopt;
}

std::string sentenceGoldenText(const SentenceGoldenCase& c, const YouProfileSharedCopy& shared) {
  const std::vector<std::string> args = sentenceGoldenSplit(c.arguments, ';');
  const auto integer = [&](std::size_t index) {
    return static_cast<std::int64_t>(std::stoll(args.at(index)));
  };
  const auto real = [&](std::size_t index) { return std::stod(args.at(index)); };
  const auto flag = [&](std::size_t index) { return args.at(index) == "recent"; };
  const auto weekday = [&](std::size_t index) { return isoWeekdayFromNumber(integer(index)).value(); };
  const YouProfileClaimCopy claims(shared);
  const YouProfileEarlierClaimText earlier(shared);
  const YouProfileEngineFindingCopy engine(shared);
  const std::string& op = c.operation;
  using M = YouProfileWindowMeasurement;

  if (op == "timeInFocus") {
    const YouProfileClaimSentences s = claims.timeInFocus(integer(0), flag(1));
    return s.claim == s.companion ? s.claim : s.claim + " // " + s.companion;
  }
  if (op == "focusKind")
    return sentenceGoldenOptional(claims.focusKind(sentenceGoldenKind(args.at(0)), flag(1), real(2)));
  if (op == "meetingTime") return claims.meetingTime(integer(0), flag(1));
  if (op == "meetingKind") return claims.meetingKind(sentenceGoldenSize(args.at(0)), flag(1), real(2));
  if (op == "busiestMeetingDay") {
    const YouProfileClaimSentences s = claims.busiestMeetingDay(weekday(0), integer(1), integer(2));
    return s.claim + " // " + s.companion;
  }
  if (op == "busyAndClearDays") {
    const YouProfileClaimSentences s = claims.busyAndClearDays(integer(0), integer(1), flag(2));
    return s.claim + " // " + s.companion;
  }
  if (op == "focusVariant.timeInFocus") {
    return sentenceGoldenOptional(
        claims.focusVariant({YouProfileTimeInFocus{1}}, {M::TimeInFocus{integer(0)}}));
  }
  if (op == "focusVariant.focusKind") {
    return sentenceGoldenOptional(
        claims.focusVariant({YouProfileFocusKind{WorkType::coding, 0.9}},
                            {M::FocusKind{sentenceGoldenKind(args.at(0)), real(1)}}));
  }
  if (op == "focusVariant.mismatched") {
    return sentenceGoldenOptional(
        claims.focusVariant({YouProfileTimeInFocus{1}}, {M::FocusKind{WorkType::coding, 1}}));
  }
  if (op == "meetingsVariant.meetingTime") {
    return sentenceGoldenOptional(
        claims.meetingsVariant({YouProfileMeetingTime{1}}, {M::MeetingTime{integer(0)}}));
  }
  if (op == "meetingsVariant.meetingKind") {
    return sentenceGoldenOptional(
        claims.meetingsVariant({YouProfileMeetingKind{YouProfileMeetingSize::largeGroup, 0.1}},
                               {M::MeetingKind{sentenceGoldenSize(args.at(0)), real(1)}}));
  }
  if (op == "meetingsVariant.busiestMeetingDay") {
    return sentenceGoldenOptional(claims.meetingsVariant({YouProfileBusiestMeetingDay{weekday(0), 1, 1}},
                                                         {M::BusiestMeetingDay{integer(1), integer(2)}}));
  }
  if (op == "meetingsVariant.meetingDayFocus") {
    return sentenceGoldenOptional(
        claims.meetingsVariant({YouProfileMeetingDayFocus{}}, {M::MeetingDayFocus{integer(0), integer(1)}}));
  }
  if (op == "meetingsVariant.mismatched") {
    return sentenceGoldenOptional(claims.meetingsVariant({YouProfileMeetingTime{1}}, {M::TimeInFocus{1}}));
  }
  if (op == "earlier")
    return sentenceGoldenOptional(earlier.sentence(args.at(0), sentenceGoldenValues(args, 1)));
  if (op == "earlierLine") {
    YouProfileClaimHistoryRow row;
    row.claimID = args.at(0);
    row.familyVersion = integer(1);
    row.heldSince = args.at(2);
    row.heldThrough = args.at(3);
    row.claimTemplate.key = args.at(5);
    row.claimTemplate.values = sentenceGoldenValues(args, 6);
    const std::optional<std::string> earliest =
        args.at(4) == "-" ? std::nullopt : std::optional<std::string>(args.at(4));
    const std::optional<YouProfileEarlierClaimCopy> line = earlier.make(row, earliest);
    if (!line) return "(none)";
    return line->id + " = " + line->text;
  }
  if (std::optional<std::string> text = engineFindingGoldenText(op, args, engine)) return *text;
  return "(unknown operation " + op + ")";
}

TEST(YouProfileClaimSentencesGoldenTest, EveryEnglishSentenceMatchesTheGoldenTable) {
  const std::vector<SentenceGoldenCase> cases = loadSentenceGoldenCases();
  ASSERT_GT(cases.size(), 60u) << "golden file not found or truncated: " << sentenceGoldenPath();
  const YouProfileSharedCopy shared;
  for (const SentenceGoldenCase& c : cases) {
    std::string actual;
    try {
      actual = sentenceGoldenText(c, shared);
    } catch (const std::exception& error) {
      actual = std::string("(bad arguments: ") + error.what() + ")";
    }
    EXPECT_EQ(actual, c.expected) << "line " << c.line << ": " << c.operation << " | " << c.arguments;
  }
}

}  // namespace
}  // namespace orlune
