#include <variant>

#include "base/unicode_text.h"
#include "model/today/today_narration_realizer.h"

namespace orlune::TodayNarrationRealizer {

namespace {

using TodayNarration::Candidate;
using TodayNarration::Detail;
using WorkKey = DayFacts::WorkKey;
namespace S = TodayNarrationStrings;

constexpr std::int64_t kNamedEntityFloorMs = 300'000;
constexpr std::int64_t kLunchMinimumMs = 1'800'000;
constexpr double kNamedEntityFloorShare = 0.1;
constexpr double kDominantWordingShare = 0.35;

const Detail* narrationDetailFor(const Candidate& candidate, const WorkKey& key) {
  const auto found = candidate.details.find(key);
  return found == candidate.details.end() ? nullptr : &found->second;
}

// The trimmed name of an id, or none when it is missing or blank.
std::optional<std::string> usableNarrationName(const std::map<std::int64_t, std::string>& table,
                                               std::int64_t id) {
  const auto found = table.find(id);
  if (found == table.end()) return std::nullopt;
  std::string trimmed = trimWhitespaceAndNewlines(found->second);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::string narrationToolName(const TodayNarration::Tool& tool) {
  if (const auto* site = std::get_if<TodayNarration::Tool::Site>(&tool.value)) return site->domain;
  return std::get<TodayNarration::Tool::App>(tool.value).name;
}

bool carriesNamedFloor(std::int64_t ms, std::int64_t windowMs) {
  return ms >= kNamedEntityFloorMs &&
         static_cast<double>(windowMs) * kNamedEntityFloorShare <= static_cast<double>(ms);
}

// A stream whose name is not said: its main item or tool, with that one's time.
std::optional<Subject> compositeSubject(const WorkKey& key, std::int64_t windowMs, const Candidate& candidate,
                                        const Names& names, UsedNames& used) {
  const Detail* detail = narrationDetailFor(candidate, key);
  if (detail == nullptr) return std::nullopt;
  if (!detail->items.empty()) {
    const auto& main = detail->items.front();
    if (!carriesNamedFloor(main.ms, windowMs)) return std::nullopt;
    auto title = usableNarrationName(names.items, main.thingID);
    if (!title) return std::nullopt;
    return Subject{{Span::item(main.thingID, std::move(*title))}, main.ms, {}};
  }
  if (detail->tools.empty()) return std::nullopt;
  const auto& main = detail->tools.front();
  if (!carriesNamedFloor(main.ms, windowMs)) return std::nullopt;
  std::string name = narrationToolName(main.tool);
  used.insert(toLowercase(name));
  return Subject{{Span::tool(std::move(name))}, main.ms, {}};
}

// The spans of a list of subjects or tools, each said with its time.
std::optional<Spans> subjectEntries(const std::vector<DayFacts::KeyDuration>& subjects,
                                    const std::vector<TodayNarration::ToolDuration>& tools,
                                    std::int64_t activeMs, const Candidate& candidate, const Names& names,
                                    const Style& style, int variant) {
  std::vector<Spans> entries;
  UsedNames used;
  if (!subjects.empty()) {
    for (const auto& entry : subjects) {
      auto named = subject(entry, activeMs, candidate, names, style, variant <= 1, false, used);
      if (!named) return std::nullopt;
      entries.push_back(onSubjectEntry(named->spans, named->ms, style));
    }
  } else {
    for (const auto& tool : tools)
      entries.push_back(inToolEntry(narrationToolName(tool.tool), tool.ms, style));
  }
  return list(entries, style.strings());
}

bool halfOrMore(std::int64_t windowMs, std::int64_t ms) { return windowMs <= 2 * ms; }

}  // namespace

bool isCompositeStream(const WorkKey& key, const Names& names) {
  return key.kind == WorkKey::Case::stream && names.compositeStreams.contains(key.id);
}

std::optional<Spans> subjectSpans(const WorkKey& key, const Candidate& candidate, const Names& names,
                                  const Style& style, bool allowTool, UsedNames& used) {
  if (key.kind == WorkKey::Case::stream) {
    auto name = usableNarrationName(names.streams, key.id);
    if (!name) return std::nullopt;
    return Spans{Span::stream(key.id, std::move(*name))};
  }
  if (key.kind != WorkKey::Case::item) return std::nullopt;
  auto title = usableNarrationName(names.items, key.id);
  if (!title) return std::nullopt;
  Span item = Span::item(key.id, std::move(*title));
  if (allowTool) {
    const Detail* detail = narrationDetailFor(candidate, key);
    if (detail != nullptr && !detail->tools.empty()) {
      std::string tool = narrationToolName(detail->tools.front().tool);
      if (used.insert(toLowercase(tool)).second) {
        return localize(S::itemInTool, {{std::move(item)}, {Span::tool(std::move(tool))}}, style.strings());
      }
    }
  }
  return Spans{std::move(item)};
}

Spans detailClause(const WorkKey& key, const Candidate& candidate, const Names& names, const Style& style,
                   UsedNames& used) {
  const Detail* detail = narrationDetailFor(candidate, key);
  if (detail == nullptr) return {};
  std::vector<Spans> entries;
  if (!detail->items.empty()) {
    for (const auto& item : detail->items) {
      auto title = usableNarrationName(names.items, item.thingID);
      if (!title) return {};
      entries.push_back({Span::item(item.thingID, std::move(*title))});
    }
    auto listed = list(entries, style.strings());
    if (!listed) return {};
    return localize(S::detailItems, {std::move(*listed)}, style.strings());
  }
  std::vector<std::string> added;
  for (const auto& tool : detail->tools) {
    std::string name = narrationToolName(tool.tool);
    std::string lowered = toLowercase(name);
    if (used.contains(lowered)) continue;
    entries.push_back({Span::tool(std::move(name))});
    added.push_back(std::move(lowered));
  }
  if (entries.empty()) return {};
  auto listed = list(entries, style.strings());
  if (!listed) return {};
  for (auto& name : added) used.insert(std::move(name));
  return localize(S::detailTools, {std::move(*listed)}, style.strings());
}

std::optional<Subject> subject(const DayFacts::KeyDuration& key, std::int64_t windowMs,
                               const Candidate& candidate, const Names& names, const Style& style,
                               bool allowTool, bool withDetail, UsedNames& used) {
  if (isCompositeStream(key.key, names)) return compositeSubject(key.key, windowMs, candidate, names, used);
  auto spans = subjectSpans(key.key, candidate, names, style, allowTool, used);
  if (!spans) return std::nullopt;
  Subject out{std::move(*spans), key.ms, {}};
  if (withDetail) out.detail = detailClause(key.key, candidate, names, style, used);
  return out;
}

std::optional<Spans> list(const std::vector<Spans>& entries, const Localizer& localizer) {
  switch (entries.size()) {
    case 1:
      return entries.front();
    case 2:
      return localize(S::listTwo, entries, localizer);
    case 3:
      return localize(S::listThree, entries, localizer);
    default:
      return std::nullopt;
  }
}

BoundaryPhrase boundaryPhrase(const DayFacts::Boundary& boundary, const Style& style) {
  using Kind = DayFacts::Boundary::Kind;
  if (boundary.kind == Kind::meetingEnd) return {BoundaryPhrase::Case::meeting, std::nullopt};
  if (boundary.kind == Kind::idleGap) {
    const int startHour = hour(boundary.start, style);
    if (startHour >= 11 && startHour <= 13 && boundary.end - boundary.start >= kLunchMinimumMs)
      return {BoundaryPhrase::Case::lunch, std::nullopt};
  }
  return {BoundaryPhrase::Case::clock, timeSpan(boundary.end, style)};
}

Spans fallbackSentence(std::int64_t activeMs, const Style& style) {
  return localize(S::fallback, {{durationSpan(activeMs, style)}}, style.strings());
}

Spans notMuchRecordedSentence(const Words& words) {
  return localize(words.morning ? S::notMuchMorning : S::notMuchToday, {}, words.style.strings());
}

Spans quietStartSentence(const Subject& subject, std::int64_t activeMs, const Words& words) {
  const bool mostly = halfOrMore(activeMs, subject.ms);
  const TodayNarrationString& entry =
      mostly ? (words.morning ? S::quietStartMostlyMorning : S::quietStartMostlyToday)
             : (words.morning ? S::quietStartSomeMorning : S::quietStartSomeToday);
  return localize(entry, {subject.spans, {durationSpan(subject.ms, words.style)}, subject.detail},
                  words.style.strings());
}

Spans dominantSentence(const Subject& subject, std::int64_t activeMs, const Spans& clause, int phrasing,
                       const Words& words) {
  const bool most = halfOrMore(activeMs, subject.ms);
  const TodayNarrationString* entry = nullptr;
  if (most) {
    entry = words.morning ? (phrasing == 1 ? &S::dominantMostMorning1 : &S::dominantMostMorning0)
                          : (phrasing == 1 ? &S::dominantMostToday1 : &S::dominantMostToday0);
  } else {
    entry = words.morning ? (phrasing == 1 ? &S::dominantMuchMorning1 : &S::dominantMuchMorning0)
                          : (phrasing == 1 ? &S::dominantMuchToday1 : &S::dominantMuchToday0);
  }
  return localize(*entry, {subject.spans, {durationSpan(subject.ms, words.style)}, clause},
                  words.style.strings());
}

Spans secondClause(const Spans& subject, std::int64_t ms, const Style& style) {
  return localize(S::second, {subject, {durationSpan(ms, style)}}, style.strings());
}

Spans sinceSentence(const BoundaryPhrase& phrase, const Subject& subject, std::int64_t activeMs,
                    const Style& style) {
  const bool mostly = halfOrMore(activeMs, subject.ms);
  std::vector<Spans> values{subject.spans, {durationSpan(subject.ms, style)}, subject.detail};
  switch (phrase.kind) {
    case BoundaryPhrase::Case::lunch:
      return localize(mostly ? S::sinceLunchMostly : S::sinceLunchSome, values, style.strings());
    case BoundaryPhrase::Case::meeting:
      return localize(mostly ? S::sinceMeetingMostly : S::sinceMeetingSome, values, style.strings());
    case BoundaryPhrase::Case::clock:
      break;
  }
  values.push_back(phrase.time ? Spans{*phrase.time} : Spans{});
  return localize(mostly ? S::sinceClockMostly : S::sinceClockSome, values, style.strings());
}

Spans sinceListSentence(const BoundaryPhrase& phrase, const Spans& list, const Style& style) {
  switch (phrase.kind) {
    case BoundaryPhrase::Case::lunch:
      return localize(S::sinceLunchList, {list}, style.strings());
    case BoundaryPhrase::Case::meeting:
      return localize(S::sinceMeetingList, {list}, style.strings());
    case BoundaryPhrase::Case::clock:
      break;
  }
  return localize(S::sinceClockList, {list, phrase.time ? Spans{*phrase.time} : Spans{}}, style.strings());
}

Spans onSubjectEntry(const Spans& subject, std::int64_t ms, const Style& style) {
  return localize(S::onSubject, {subject, {durationSpan(ms, style)}}, style.strings());
}

Spans inToolEntry(const std::string& tool, std::int64_t ms, const Style& style) {
  return localize(S::inTool, {{Span::tool(tool)}, {durationSpan(ms, style)}}, style.strings());
}

Spans focusBlockSentence(const Subject& subject, std::int64_t durationMs, bool saidAsMorning,
                         const Style& style) {
  return localize(saidAsMorning ? S::focusBlockMorning : S::focusBlockToday,
                  {subject.spans, {durationSpan(durationMs, style)}, subject.detail}, style.strings());
}

Spans focusBlockWorkSentence(std::int64_t durationMs, const Spans& work, bool saidAsMorning,
                             const Style& style) {
  return localize(saidAsMorning ? S::focusBlockWorkMorning : S::focusBlockWorkToday,
                  {{durationSpan(durationMs, style)}, work}, style.strings());
}

std::optional<Spans> workClause(const Detail& detail, const Names& names, const Style& style) {
  std::vector<Spans> entries;
  if (!detail.items.empty()) {
    for (const auto& item : detail.items) {
      auto title = usableNarrationName(names.items, item.thingID);
      if (!title) return std::nullopt;
      entries.push_back({Span::item(item.thingID, std::move(*title))});
    }
    auto listed = list(entries, style.strings());
    if (!listed) return std::nullopt;
    return localize(S::workItems, {std::move(*listed)}, style.strings());
  }
  for (const auto& tool : detail.tools) entries.push_back({Span::tool(narrationToolName(tool.tool))});
  auto listed = list(entries, style.strings());
  if (!listed) return std::nullopt;
  return localize(S::workTools, {std::move(*listed)}, style.strings());
}

Spans meetingHeavySentence(int count, std::int64_t recordedMs, const Words& words) {
  return localize(words.morning ? S::meetingHeavyMorning : S::meetingHeavyToday,
                  {{durationSpan(recordedMs, words.style)}}, words.style.strings(), {count});
}

Spans daySoFarListSentence(const Spans& list, const Words& words) {
  return localize(words.morning ? S::daySoFarListMorning : S::daySoFarListToday, {list},
                  words.style.strings());
}

Spans switchCountSentence(const std::optional<BoundaryPhrase>& phrase, int subjects, int moves,
                          bool allStreams, const Words& words) {
  const Localizer& localizer = words.style.strings();
  const std::string count = TodayNarrationText::plainText(
      localize(allStreams ? S::switchCountStreams : S::switchCountThings, {}, localizer, {subjects}));
  std::vector<Spans> values{{Span::literal(count)}};
  if (!phrase) {
    return localize(words.morning ? S::switchCountMorning : S::switchCountToday, values, localizer, {moves});
  }
  switch (phrase->kind) {
    case BoundaryPhrase::Case::lunch:
      return localize(S::switchCountLunch, values, localizer, {moves});
    case BoundaryPhrase::Case::meeting:
      return localize(S::switchCountMeeting, values, localizer, {moves});
    case BoundaryPhrase::Case::clock:
      break;
  }
  values.push_back(phrase->time ? Spans{*phrase->time} : Spans{});
  return localize(S::switchCountClock, values, localizer, {moves});
}

std::optional<Spans> sentence(const Candidate& candidate, const Names& names, const Words& words,
                              int variant) {
  const Style& style = words.style;
  const bool details = variant <= 1;
  UsedNames used;
  if (const auto* quiet = std::get_if<TodayNarration::QuietStartEvidence>(&candidate.evidence)) {
    if (!quiet->top) {
      if (quiet->activeMs >= kNamedEntityFloorMs) return fallbackSentence(quiet->activeMs, style);
      return notMuchRecordedSentence(words);
    }
    auto named = subject(*quiet->top, quiet->activeMs, candidate, names, style, details, details, used);
    if (!named) return std::nullopt;
    return quietStartSentence(*named, quiet->activeMs, words);
  }
  if (const auto* dominant = std::get_if<TodayNarration::DominantEvidence>(&candidate.evidence)) {
    auto named = subject(dominant->top, dominant->activeMs, candidate, names, style, details, details, used);
    if (!named) return std::nullopt;
    Spans clause = named->detail;
    if (variant == 0 && dominant->second) {
      auto other = subject(*dominant->second, dominant->activeMs, candidate, names, style, true, false, used);
      if (!other) return std::nullopt;
      for (auto& span : secondClause(other->spans, other->ms, style)) clause.push_back(std::move(span));
    }
    if (static_cast<double>(named->ms) < kDominantWordingShare * static_cast<double>(dominant->activeMs)) {
      return quietStartSentence(Subject{named->spans, named->ms, clause}, dominant->activeMs, words);
    }
    const int phrasing =
        TodayNarration::phrasingIndex(style.day, words.epoch, TodayNarration::identity(candidate), 2);
    return dominantSentence(*named, dominant->activeMs, clause, phrasing, words);
  }
  if (const auto* since = std::get_if<TodayNarration::SinceBoundaryEvidence>(&candidate.evidence)) {
    const BoundaryPhrase phrase = boundaryPhrase(since->boundary, style);
    if (since->subjects.size() == 1) {
      auto named =
          subject(since->subjects.front(), since->activeMs, candidate, names, style, details, details, used);
      if (!named) return std::nullopt;
      return sinceSentence(phrase, *named, since->activeMs, style);
    }
    auto listed =
        subjectEntries(since->subjects, since->tools, since->activeMs, candidate, names, style, variant);
    if (!listed) return std::nullopt;
    return sinceListSentence(phrase, *listed, style);
  }
  if (const auto* focus = std::get_if<TodayNarration::FocusBlockEvidence>(&candidate.evidence)) {
    const auto& stretch = focus->stretch;
    const std::int64_t durationMs = stretch.end - stretch.start;
    const bool saidAsMorning = !words.morning && hour(stretch.end, style) < 12;
    if (isCompositeStream(stretch.key, names)) {
      const Detail* detail = narrationDetailFor(candidate, stretch.key);
      if (detail == nullptr) return std::nullopt;
      auto work = workClause(*detail, names, style);
      if (!work) return std::nullopt;
      return focusBlockWorkSentence(durationMs, *work, saidAsMorning, style);
    }
    auto spans = subjectSpans(stretch.key, candidate, names, style, details, used);
    if (!spans) return std::nullopt;
    Subject named{std::move(*spans), durationMs, {}};
    if (details) named.detail = detailClause(stretch.key, candidate, names, style, used);
    return focusBlockSentence(named, durationMs, saidAsMorning, style);
  }
  if (const auto* meetings = std::get_if<TodayNarration::MeetingHeavyEvidence>(&candidate.evidence)) {
    return meetingHeavySentence(meetings->count, meetings->recordedMs, words);
  }
  if (std::holds_alternative<TodayNarration::SplitAroundEvidence>(candidate.evidence)) return std::nullopt;
  if (const auto* day = std::get_if<TodayNarration::DaySoFarEvidence>(&candidate.evidence)) {
    if (day->subjects.size() == 1) {
      auto named =
          subject(day->subjects.front(), day->activeMs, candidate, names, style, details, details, used);
      if (!named) return std::nullopt;
      return quietStartSentence(*named, day->activeMs, words);
    }
    auto listed = subjectEntries(day->subjects, day->tools, day->activeMs, candidate, names, style, variant);
    if (!listed) return std::nullopt;
    return daySoFarListSentence(*listed, words);
  }
  const auto& moves = std::get<TodayNarration::SwitchCountEvidence>(candidate.evidence);
  std::optional<BoundaryPhrase> phrase;
  if (moves.boundary) phrase = boundaryPhrase(*moves.boundary, style);
  return switchCountSentence(phrase, moves.subjects, moves.moves, moves.allStreams, words);
}

std::optional<Spans> splitAroundSentence(const Candidate& lead, const Candidate& support, const Names& names,
                                         const Words& words) {
  const auto* dominant = std::get_if<TodayNarration::DominantEvidence>(&lead.evidence);
  const auto* split = std::get_if<TodayNarration::SplitAroundEvidence>(&support.evidence);
  if (dominant == nullptr || split == nullptr) return std::nullopt;
  const WorkKey& key = dominant->top.key;
  if (isCompositeStream(key, names)) return std::nullopt;
  std::optional<Span> bare;
  if (key.kind == WorkKey::Case::stream) {
    if (auto name = usableNarrationName(names.streams, key.id)) bare = Span::stream(key.id, std::move(*name));
  } else if (key.kind == WorkKey::Case::item) {
    if (auto title = usableNarrationName(names.items, key.id)) bare = Span::item(key.id, std::move(*title));
  }
  if (!bare) return std::nullopt;
  const bool much = 2 * dominant->top.ms < dominant->activeMs;
  const TodayNarrationString& entry =
      much ? (words.morning ? S::splitAroundMuchMorning : S::splitAroundMuchToday)
           : (words.morning ? S::splitAroundMostMorning : S::splitAroundMostToday);
  const Style& style = words.style;
  return localize(
      entry,
      {{std::move(*bare)}, {durationSpan(dominant->top.ms, style)}, {timeSpan(split->meeting.start, style)}},
      style.strings());
}

}  // namespace orlune::TodayNarrationRealizer
