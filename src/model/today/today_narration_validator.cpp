#include "model/today/today_narration_validator.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>

#include "base/character_breaks.h"
#include "base/integer_text.h"
#include "base/unicode_text.h"
#include "database/days/duration_labels.h"
#include "model/today/today_panel_model.h"

namespace orlune::TodayNarrationValidator {

namespace {

using Span = TodayNarrationText::Span;
using TodayNarration::Candidate;
using WorkKey = DayFacts::WorkKey;

constexpr std::array<std::string_view, kViolationCount> kViolationNames = {"unnamed",
                                                                           "tooManySentences",
                                                                           "tooLong",
                                                                           "emDash",
                                                                           "exclamation",
                                                                           "percentage",
                                                                           "categoryAsSubject",
                                                                           "entityTwice",
                                                                           "entityUnderFloor",
                                                                           "meetingLeft",
                                                                           "contradictsMeetings",
                                                                           "weekly",
                                                                           "unmatchedNumber",
                                                                           "verdict"};

constexpr std::size_t kLongestText = 220;  // user-perceived characters
constexpr int kMostSentences = 2;
constexpr std::int64_t kEntityFloorMs = 300'000;
constexpr double kEntityFloorShare = 0.1;

constexpr std::array<std::string_view, 11> kLeftPhrases = {
    "left",         "leave",         "abandon",        "abandoned",       "never came back", "never returned",
    "not returned", "didn't return", "did not return", "never went back", "walked away"};
constexpr std::array<std::string_view, 4> kNoMeetingPhrases = {"no meeting", "no meetings",
                                                               "without a meeting", "no calls"};
constexpr std::array<std::string_view, 3> kWeekWords = {"week", "weekly", "weeks"};
constexpr std::array<std::string_view, 14> kVerdictPhrases = {
    "nothing held", "nothing has held", "fragmented", "scattered", "hopping",   "hopped",       "jumping",
    "distracted",   "unproductive",     "productive", "wasted",    "switching", "only managed", "just"};

// Names that may never be a sentence's subject: the category names and the
// older names categories once had, lowercased.
const std::unordered_set<std::string>& categoryNames() {
  static const std::unordered_set<std::string> kNames = [] {
    constexpr std::array<std::string_view, 37> kCategoryNameList = {
        "Development",   "Design",       "Documentation", "Communication", "Project Management",
        "Reference",     "AI Assistant", "Audio",         "System",        "Personal",
        "Web Browsing",  "Social Media", "News",          "Communities",   "Shopping",
        "Gaming",        "Video",        "Work",          "Health",        "Finances",
        "Travel",        "Meetings",     "Technology",    "Sports",        "Music",
        "Entertainment", "Science",      "Arts",          "Culture",       "Other",
        "Coding",        "Terminal",     "Productivity",  "Reading",       "Web",
        "Utilities",     "Uncategorized"};
    std::unordered_set<std::string> names;
    for (auto name : kCategoryNameList) names.insert(toLowercase(name));
    return names;
  }();
  return kNames;
}

// The prose cut into words (letters, numerals and apostrophes) and into runs
// of numeric characters, each read per user-perceived character by its first
// code point.
struct ProseReading {
  std::vector<std::string> words;
  std::vector<std::string> numericRuns;
  std::string joined;  // the words joined by single spaces, with a space at each end
};

ProseReading readProse(const std::string& prose) {
  ProseReading reading;
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(prose);
  std::string word;
  std::string run;
  auto closeWord = [&] {
    if (!word.empty()) reading.words.push_back(std::move(word));
    word.clear();
  };
  auto closeRun = [&] {
    if (!run.empty()) reading.numericRuns.push_back(std::move(run));
    run.clear();
  };
  auto classify = [&](std::int32_t from, std::int32_t to) {
    const UChar32 first = text.char32At(from);
    std::string cluster;
    text.tempSubStringBetween(from, to).toUTF8String(cluster);
    const bool numeric = u_getIntPropertyValue(first, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
    const bool letter = u_hasBinaryProperty(first, UCHAR_ALPHABETIC) != 0;
    if (numeric) {
      run += cluster;
    } else {
      closeRun();
    }
    if (letter || numeric || first == U'\'' || first == U'\u2019') {
      word += cluster;
    } else {
      closeWord();
    }
  };
  icu::BreakIterator* breaks = threadCharacterBreakIterator();
  if (breaks != nullptr) {
    breaks->setText(text);
    std::int32_t from = breaks->first();
    for (std::int32_t to = breaks->next(); to != icu::BreakIterator::DONE; from = to, to = breaks->next())
      classify(from, to);
  } else {
    for (std::int32_t from = 0; from < text.length(); from = text.moveIndex32(from, 1))
      classify(from, text.moveIndex32(from, 1));
  }
  closeWord();
  closeRun();
  reading.joined = " ";
  for (const auto& w : reading.words) {
    reading.joined += w;
    reading.joined += ' ';
  }
  if (reading.words.empty()) reading.joined = "  ";
  return reading;
}

bool containsPhrase(const ProseReading& reading, std::string_view phrase) {
  std::string needle;
  needle.reserve(phrase.size() + 2);
  needle += ' ';
  needle += phrase;
  needle += ' ';
  return reading.joined.find(needle) != std::string::npos;
}

template <std::size_t N>
bool containsAnyPhrase(const ProseReading& reading, const std::array<std::string_view, N>& phrases) {
  return std::any_of(phrases.begin(), phrases.end(), [&](auto p) { return containsPhrase(reading, p); });
}

bool hasWord(const ProseReading& reading, std::string_view word) {
  return std::find(reading.words.begin(), reading.words.end(), word) != reading.words.end();
}

struct EntityShare {
  std::int64_t ms = 0;
  std::int64_t windowMs = 0;
};

std::string narrationToolText(const TodayNarration::Tool& tool) {
  if (const auto* site = std::get_if<TodayNarration::Tool::Site>(&tool.value)) return site->domain;
  return std::get<TodayNarration::Tool::App>(tool.value).name;
}

struct EntityShares {
  std::map<WorkKey, EntityShare> keys;
  std::map<std::string, EntityShare> tools;
};

// The shares of the attempt's candidates, each candidate's evidence before its
// details; a later share replaces an earlier one. Details are read in work-key
// order, so the verdict never depends on how a container happens to iterate.
EntityShares sharesOf(const std::vector<Candidate>& candidates) {
  EntityShares shares;
  auto subjectsAndTools = [&](std::int64_t activeMs, const std::vector<DayFacts::KeyDuration>& subjects,
                              const std::vector<TodayNarration::ToolDuration>& tools) {
    for (const auto& s : subjects) shares.keys[s.key] = {s.ms, activeMs};
    for (const auto& t : tools) shares.tools[narrationToolText(t.tool)] = {t.ms, activeMs};
  };
  for (const auto& candidate : candidates) {
    if (const auto* quiet = std::get_if<TodayNarration::QuietStartEvidence>(&candidate.evidence)) {
      if (quiet->top) shares.keys[quiet->top->key] = {quiet->top->ms, quiet->activeMs};
    } else if (const auto* dominant = std::get_if<TodayNarration::DominantEvidence>(&candidate.evidence)) {
      shares.keys[dominant->top.key] = {dominant->top.ms, dominant->activeMs};
      if (dominant->second) shares.keys[dominant->second->key] = {dominant->second->ms, dominant->activeMs};
    } else if (const auto* since = std::get_if<TodayNarration::SinceBoundaryEvidence>(&candidate.evidence)) {
      subjectsAndTools(since->activeMs, since->subjects, since->tools);
    } else if (const auto* focus = std::get_if<TodayNarration::FocusBlockEvidence>(&candidate.evidence)) {
      shares.keys[focus->stretch.key] = {focus->stretch.keyMs, focus->stretch.activeMs};
    } else if (const auto* day = std::get_if<TodayNarration::DaySoFarEvidence>(&candidate.evidence)) {
      subjectsAndTools(day->activeMs, day->subjects, day->tools);
    }
    for (const auto& [key, detail] : candidate.details) {
      for (const auto& item : detail.items)
        shares.keys[WorkKey::item(item.thingID)] = {item.ms, detail.subjectMs};
      for (const auto& tool : detail.tools)
        shares.tools[narrationToolText(tool.tool)] = {tool.ms, detail.subjectMs};
    }
  }
  return shares;
}

struct AllowedValues {
  std::vector<std::int64_t> durations;
  std::vector<std::int64_t> times;
  std::vector<std::int64_t> counts;

  static bool holds(const std::vector<std::int64_t>& set, std::int64_t value) {
    return std::find(set.begin(), set.end(), value) != set.end();
  }
};

void allowCandidate(const Candidate& candidate, AllowedValues& allowed) {
  auto& d = allowed.durations;
  auto& t = allowed.times;
  auto& c = allowed.counts;
  if (const auto* quiet = std::get_if<TodayNarration::QuietStartEvidence>(&candidate.evidence)) {
    d.push_back(quiet->activeMs);
    if (quiet->top) d.push_back(quiet->top->ms);
  } else if (const auto* dominant = std::get_if<TodayNarration::DominantEvidence>(&candidate.evidence)) {
    d.push_back(dominant->top.ms);
    d.push_back(dominant->activeMs);
    if (dominant->second) d.push_back(dominant->second->ms);
  } else if (const auto* since = std::get_if<TodayNarration::SinceBoundaryEvidence>(&candidate.evidence)) {
    t.push_back(since->boundary.start);
    t.push_back(since->boundary.end);
    d.push_back(since->activeMs);
    for (const auto& s : since->subjects) d.push_back(s.ms);
    for (const auto& tool : since->tools) d.push_back(tool.ms);
  } else if (const auto* focus = std::get_if<TodayNarration::FocusBlockEvidence>(&candidate.evidence)) {
    d.push_back(focus->stretch.end - focus->stretch.start);
    t.push_back(focus->stretch.start);
    t.push_back(focus->stretch.end);
  } else if (const auto* meetings = std::get_if<TodayNarration::MeetingHeavyEvidence>(&candidate.evidence)) {
    c.push_back(meetings->count);
    d.push_back(meetings->recordedMs);
  } else if (const auto* split = std::get_if<TodayNarration::SplitAroundEvidence>(&candidate.evidence)) {
    t.push_back(split->meeting.start);
    t.push_back(split->meeting.end);
  } else if (const auto* day = std::get_if<TodayNarration::DaySoFarEvidence>(&candidate.evidence)) {
    d.push_back(day->activeMs);
    for (const auto& s : day->subjects) d.push_back(s.ms);
    for (const auto& tool : day->tools) d.push_back(tool.ms);
  } else if (const auto* moves = std::get_if<TodayNarration::SwitchCountEvidence>(&candidate.evidence)) {
    c.push_back(moves->subjects);
    c.push_back(moves->moves);
    if (moves->boundary) {
      t.push_back(moves->boundary->start);
      t.push_back(moves->boundary->end);
    }
  }
  for (const auto& [key, detail] : candidate.details) {
    for (const auto& item : detail.items) d.push_back(item.ms);
    for (const auto& tool : detail.tools) d.push_back(tool.ms);
  }
}

AllowedValues allowedValues(const TodayPanelModel& model) {
  AllowedValues allowed;
  allowed.durations.push_back(model.header.activeMs);
  if (const auto& stretch = model.header.longestStretch) {
    allowed.durations.push_back(stretch->end - stretch->start);
    allowed.times.push_back(stretch->start);
    allowed.times.push_back(stretch->end);
  }
  allowed.counts.push_back(model.header.meetingCount);
  if (model.work) {
    for (const auto& row : model.work->rows) allowed.durations.push_back(row.ms);
    if (model.work->everythingElse) allowed.durations.push_back(model.work->everythingElse->ms);
  }
  const auto& narration = model.narration;
  if (narration.kind == TodayNarration::Result::Case::fallback) {
    allowed.durations.push_back(narration.activeMs);
  } else if (narration.kind == TodayNarration::Result::Case::said) {
    for (const auto* candidate : {&narration.lead, &narration.support, &narration.merged})
      if (*candidate) allowCandidate(**candidate, allowed);
  }
  for (const auto& candidate : model.narrationAlternatives) allowCandidate(candidate, allowed);
  return allowed;
}

}  // namespace

std::string_view rawValue(Violation violation) {
  return kViolationNames[static_cast<std::size_t>(violation)];
}

std::optional<Violation> violationFromRawValue(std::string_view raw) {
  for (std::size_t i = 0; i < kViolationNames.size(); ++i)
    if (kViolationNames[i] == raw) return static_cast<Violation>(i);
  return std::nullopt;
}

void to_json(nlohmann::json& json, Violation violation) { json = std::string(rawValue(violation)); }

void from_json(const nlohmann::json& json, Violation& violation) {
  if (!json.is_string())
    throw nlohmann::json::type_error::create(302, "a narration violation is a string", &json);
  const auto found = violationFromRawValue(json.get_ref<const std::string&>());
  if (!found) throw nlohmann::json::other_error::create(501, "unknown narration violation", &json);
  violation = *found;
}

std::vector<Violation> validate(const std::vector<Span>& spans, int sentenceCount,
                                const std::vector<Candidate>& candidates, const TodayPanelModel& model,
                                const Localizer& localizer) {
  std::bitset<kViolationCount> broken;
  auto add = [&](Violation v) { broken.set(static_cast<std::size_t>(v)); };

  std::string prose;
  bool firstText = true;
  for (const auto& span : spans) {
    if (span.kind != Span::Case::text) continue;
    if (!firstText) prose += ' ';
    prose += span.text;
    firstText = false;
  }
  prose = toLowercase(prose);
  const ProseReading reading = readProse(prose);

  if (sentenceCount > kMostSentences) add(Violation::tooManySentences);
  if (graphemeCount(TodayNarrationText::plainText(spans)) > kLongestText) add(Violation::tooLong);
  if (prose.find("\u2014") != std::string::npos) add(Violation::emDash);
  if (prose.find('!') != std::string::npos || prose.find("\u00A1") != std::string::npos)
    add(Violation::exclamation);
  if (prose.find('%') != std::string::npos || prose.find("\u066A") != std::string::npos ||
      hasWord(reading, "percent"))
    add(Violation::percentage);

  // Named entities: each with enough of its window, once, and never a category.
  const EntityShares shares = sharesOf(candidates);
  std::unordered_set<std::string> seen;
  for (const auto& span : spans) {
    const EntityShare* share = nullptr;
    std::string identity;
    if (span.kind == Span::Case::stream || span.kind == Span::Case::item) {
      const WorkKey key =
          span.kind == Span::Case::stream ? WorkKey::stream(span.value) : WorkKey::item(span.value);
      identity = (span.kind == Span::Case::stream ? "stream-" : "item-") + std::to_string(span.value);
      if (const auto found = shares.keys.find(key); found != shares.keys.end()) share = &found->second;
    } else if (span.kind == Span::Case::tool) {
      identity = "tool-" + span.text;
      if (const auto found = shares.tools.find(span.text); found != shares.tools.end())
        share = &found->second;
    } else {
      continue;
    }
    const bool aboveFloor =
        share != nullptr && share->ms >= kEntityFloorMs &&
        static_cast<double>(share->windowMs) * kEntityFloorShare <= static_cast<double>(share->ms);
    if (!aboveFloor) add(Violation::entityUnderFloor);
    const std::string lowered = toLowercase(span.text);
    if (!seen.insert(identity).second) {
      add(Violation::entityTwice);
    } else if (!seen.insert("name-" + lowered).second) {
      add(Violation::entityTwice);
    }
    if (categoryNames().contains(lowered)) add(Violation::categoryAsSubject);
  }

  if (containsAnyPhrase(reading, kLeftPhrases)) add(Violation::meetingLeft);

  const int meetingCount = model.header.meetingCount;
  bool contradicts = meetingCount >= 1 && containsAnyPhrase(reading, kNoMeetingPhrases);
  for (std::size_t i = 1; i < reading.words.size() && !contradicts; ++i) {
    if (!reading.words[i].starts_with("meeting")) continue;
    if (const auto claimed = parsePlatformInteger(reading.words[i - 1]); claimed && *claimed > meetingCount)
      contradicts = true;
  }
  if (contradicts) add(Violation::contradictsMeetings);

  if (std::any_of(kWeekWords.begin(), kWeekWords.end(), [&](auto w) { return hasWord(reading, w); }))
    add(Violation::weekly);

  // Every number, duration and clock time must be one the model holds.
  const AllowedValues allowed = allowedValues(model);
  bool unmatched = false;
  for (const auto& span : spans) {
    if (span.kind == Span::Case::duration) {
      if (!AllowedValues::holds(allowed.durations, span.value) ||
          span.text != compactDuration(span.value, localizer))
        unmatched = true;
    } else if (span.kind == Span::Case::time) {
      if (!AllowedValues::holds(allowed.times, span.value)) unmatched = true;
    }
  }
  for (const auto& run : reading.numericRuns) {
    const auto number = parsePlatformInteger(run);
    if (number && !AllowedValues::holds(allowed.counts, *number)) unmatched = true;
  }
  if (unmatched) add(Violation::unmatchedNumber);

  bool judged = containsAnyPhrase(reading, kVerdictPhrases);
  for (std::size_t i = 0; i < reading.words.size() && !judged; ++i) {
    if (reading.words[i] != "switches") continue;
    if (i == 0 || !parsePlatformInteger(reading.words[i - 1])) judged = true;
  }
  if (judged) add(Violation::verdict);

  std::vector<Violation> out;
  for (std::size_t i = 0; i < kViolationCount; ++i)
    if (broken.test(i)) out.push_back(static_cast<Violation>(i));
  return out;
}

}  // namespace orlune::TodayNarrationValidator
