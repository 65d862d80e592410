#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/day/day_facts.h"
#include "model/day/day_snapshot.h"

namespace orlune {

class Calendar;

// The typed observations the Today narration is chosen from, and the choice
// itself. Everything here is a pure function of one day's snapshot and facts.
namespace TodayNarration {

using WorkKey = DayFacts::WorkKey;
using KeyDuration = DayFacts::KeyDuration;

// What a piece of time was spent in: a site, or an application.
struct Tool {
  struct Site {
    std::string domain;
    bool operator==(const Site&) const = default;
  };
  struct App {
    std::string bundleID;
    std::string name;
    bool operator==(const App&) const = default;
  };
  std::variant<Site, App> value;

  static Tool site(std::string domain) { return {Site{std::move(domain)}}; }
  static Tool app(std::string bundleID, std::string name) {
    return {App{std::move(bundleID), std::move(name)}};
  }
  bool operator==(const Tool&) const = default;
  // "0" and the site, or "1" and the bundle id: sites before applications.
  std::string sortText() const;
  // A strict order for maps: by case, then by the texts.
  bool operator<(const Tool& other) const;
};

struct ToolDuration {
  Tool tool;
  std::int64_t ms = 0;
  bool operator==(const ToolDuration&) const = default;
};

struct ItemDuration {
  std::int64_t thingID = 0;
  std::int64_t ms = 0;
  bool operator==(const ItemDuration&) const = default;
};

// What one subject consisted of inside a window: at most one of the two
// lists is filled.
struct Detail {
  std::int64_t subjectMs = 0;
  std::vector<ItemDuration> items;  // at most 2
  std::vector<ToolDuration> tools;  // at most 2
  bool operator==(const Detail&) const = default;
};

// Why a candidate did not fire; raw values are the case names.
enum class Unmet : std::uint8_t {
  belowThreshold,
  noSubject,
  subjectUnderFloor,
  startOfDay,
  heldByOneSubject
};
std::string_view rawValue(Unmet unmet);

struct Totals {
  std::int64_t activeMs = 0;
  std::map<WorkKey, std::int64_t> byKey;
  std::vector<KeyDuration> subjects;  // streams and items, ms descending, then key
  bool operator==(const Totals&) const = default;
};

// The evidence of each kind of candidate.
struct QuietStartEvidence {
  std::int64_t activeMs = 0;
  std::optional<KeyDuration> top;
  bool operator==(const QuietStartEvidence&) const = default;
};
struct DominantEvidence {
  KeyDuration top;
  std::int64_t activeMs = 0;
  std::optional<KeyDuration> second;
  bool operator==(const DominantEvidence&) const = default;
};
struct SinceBoundaryEvidence {
  DayFacts::Boundary boundary;
  std::int64_t activeMs = 0;
  std::vector<KeyDuration> subjects;
  std::vector<ToolDuration> tools;
  bool operator==(const SinceBoundaryEvidence&) const = default;
};
struct FocusBlockEvidence {
  DayFacts::Stretch stretch;
  bool operator==(const FocusBlockEvidence&) const = default;
};
struct MeetingHeavyEvidence {
  int count = 0;
  std::int64_t recordedMs = 0;
  bool operator==(const MeetingHeavyEvidence&) const = default;
};
struct SplitAroundEvidence {
  WorkKey subject;
  DaySnapshot::Meeting meeting;
  bool operator==(const SplitAroundEvidence&) const = default;
};
struct DaySoFarEvidence {
  std::int64_t activeMs = 0;
  std::vector<KeyDuration> subjects;
  std::vector<ToolDuration> tools;
  bool operator==(const DaySoFarEvidence&) const = default;
};
struct SwitchCountEvidence {
  std::optional<DayFacts::Boundary> boundary;
  std::int64_t activeMs = 0;
  int subjects = 0;
  int moves = 0;
  bool allStreams = false;
  bool operator==(const SwitchCountEvidence&) const = default;
};

struct Candidate {
  // Declaration order is the rank order at equal scores.
  enum class Kind : std::uint8_t {
    quietStart,
    meetingHeavy,
    dominant,
    sinceBoundary,
    focusBlock,
    switchCount,
    splitAround,
    daySoFar
  };

  using QuietStart = QuietStartEvidence;
  using Dominant = DominantEvidence;
  using SinceBoundary = SinceBoundaryEvidence;
  using FocusBlock = FocusBlockEvidence;
  using MeetingHeavy = MeetingHeavyEvidence;
  using SplitAround = SplitAroundEvidence;
  using DaySoFar = DaySoFarEvidence;
  using SwitchCount = SwitchCountEvidence;
  using Evidence = std::variant<QuietStart, Dominant, SinceBoundary, FocusBlock, MeetingHeavy, SplitAround,
                                DaySoFar, SwitchCount>;

  Kind kind = Kind::quietStart;
  Evidence evidence;
  std::optional<Unmet> unmet;  // absent exactly when the candidate fired
  double magnitude = 0;        // 0 to 1
  bool recent = false;
  std::map<WorkKey, Detail> details;

  bool operator==(const Candidate&) const = default;
  bool fired() const { return !unmet.has_value(); }
};

std::string_view rawValue(Candidate::Kind kind);

// Names an observation independently of its numbers.
struct Identity {
  Candidate::Kind kind = Candidate::Kind::quietStart;
  std::optional<WorkKey> subject;
  std::optional<std::int64_t> anchor;
  bool operator==(const Identity&) const = default;
};

struct Memory {
  Identity lead;
  std::int64_t at = 0;  // the facts' now of the refresh that chose (or kept) the lead
  bool operator==(const Memory&) const = default;
};

struct Trace {
  enum class Hold : std::uint8_t { none, kept, beatenByMargin, triggerLost, boundaryCrossed };
  enum class RejectionCase : std::uint8_t {
    unmet,
    quietStartOverrides,
    outscored,
    incompatibleWithLead,
    sharesSubjectWithLead,
    needsDominantLead,
    supportSlotTaken,
    anotherCandidateFired
  };
  struct Rejection {
    RejectionCase reason = RejectionCase::outscored;
    std::optional<Unmet> unmet;  // only with RejectionCase::unmet
    bool operator==(const Rejection&) const = default;
  };
  enum class OutcomeCase : std::uint8_t { rejected, lead, support, mergedIntoLead };
  struct Outcome {
    OutcomeCase kind = OutcomeCase::lead;
    std::optional<Rejection> rejection;  // only with OutcomeCase::rejected
    bool operator==(const Outcome&) const = default;
    static Outcome rejected(Rejection r) { return {OutcomeCase::rejected, r}; }
  };
  struct Entry {
    Candidate::Kind kind = Candidate::Kind::quietStart;
    bool fired = false;
    double score = 0;
    Outcome outcome;
    bool operator==(const Entry&) const = default;
  };

  std::vector<Entry> entries;
  Hold hold = Hold::none;
  bool operator==(const Trace&) const = default;
};

struct Result {
  enum class Case : std::uint8_t { said, fallback, nothingYet };
  Case kind = Case::nothingYet;
  std::int64_t activeMs = 0;         // with fallback
  std::optional<Candidate> lead;     // with said
  std::optional<Candidate> support;  // with said; never together with merged
  std::optional<Candidate> merged;   // with said: a splitAround under a dominant lead
  bool operator==(const Result&) const = default;

  static Result nothingYet() { return {}; }
  static Result fallback(std::int64_t activeMs) { return {Case::fallback, activeMs, {}, {}, {}}; }
  static Result said(Candidate lead, std::optional<Candidate> support, std::optional<Candidate> merged) {
    return {Case::said, 0, std::move(lead), std::move(support), std::move(merged)};
  }
};

struct Output {
  Result result;
  Trace trace;
  std::optional<Memory> memory;
  std::vector<Candidate> alternatives;  // best first
  bool operator==(const Output&) const = default;
};

// --- Candidates -----------------------------------------------------------

Totals totals(const DayFacts& facts);

// The candidates of one refresh, in the fixed order quietStart, meetingHeavy,
// dominant, splitAround, sinceBoundary, focusBlock, switchCount, daySoFar.
std::vector<Candidate> candidates(const DaySnapshot& snapshot, const DayFacts& facts, std::int64_t activeMs,
                                  const std::map<WorkKey, std::int64_t>& byKey,
                                  const std::vector<KeyDuration>& subjects, const Calendar& calendar);

std::optional<Candidate> quietStartCandidate(std::int64_t activeMs, const std::vector<KeyDuration>& subjects,
                                             const DaySnapshot& snapshot, const DayFacts& facts);
std::optional<Candidate> meetingHeavyCandidate(const DaySnapshot& snapshot, const DayFacts& facts,
                                               const Calendar& calendar);
std::optional<Candidate> dominantCandidate(std::int64_t activeMs, const std::vector<KeyDuration>& subjects,
                                           const DaySnapshot& snapshot, const DayFacts& facts);
std::optional<Candidate> splitAroundCandidate(const Candidate& dominant, const DayFacts& facts);
std::optional<Candidate> sinceBoundaryCandidate(const DaySnapshot& snapshot, const DayFacts& facts,
                                                std::int64_t activeMs);
std::optional<Candidate> focusBlockCandidate(std::int64_t activeMs,
                                             const std::map<WorkKey, std::int64_t>& byKey,
                                             const DaySnapshot& snapshot, const DayFacts& facts);
std::optional<Candidate> switchCountCandidate(const DayFacts& facts);
std::optional<Candidate> daySoFarCandidate(std::int64_t activeMs,
                                           const std::map<WorkKey, std::int64_t>& byKey,
                                           const std::vector<KeyDuration>& subjects,
                                           const DaySnapshot& snapshot, const DayFacts& facts);

// What each subject among the keys consisted of inside [from, to).
std::map<WorkKey, Detail> details(const std::vector<WorkKey>& keys, const DaySnapshot& snapshot,
                                  const DayFacts& facts, std::int64_t from, std::int64_t to);

// Working time of the snapshot's day up to its now; a schedule that cannot
// be read counts as none.
std::int64_t workingMsSoFar(const DaySnapshot& snapshot, const Calendar& calendar);

// The tool of a segment: its site when it has a non-empty one, else its app.
Tool toolOf(const DaySnapshot::Segment& segment);
// Tool totals as a list: ms descending, ties by sort text.
std::vector<ToolDuration> sortedToolDurations(const std::map<Tool, std::int64_t>& totals);

// --- Choice ---------------------------------------------------------------

double score(const Candidate& candidate);
Identity identity(const Candidate& candidate);
std::set<WorkKey> subjects(const Candidate& candidate);
bool ranksBefore(const Candidate& a, const Candidate& b);
// Whether the two kinds form one of the nine compatible pairs, in either order.
bool compatible(Candidate::Kind a, Candidate::Kind b);

struct MemoryDecision {
  Candidate lead;
  Trace::Hold hold = Trace::Hold::none;
};
MemoryDecision applyMemory(const Candidate& top, const std::vector<Candidate>& list, const DayFacts& facts,
                           const std::optional<Memory>& memory);
Trace::Entry traceEntry(const Candidate& candidate, const std::optional<Candidate>& lead, bool supportChosen);

Output choose(const std::vector<Candidate>& candidates, std::int64_t activeMs, const DayFacts& facts,
              const std::optional<Memory>& memory);

// A stable index in [0, count) among equivalent wordings.
int phrasingIndex(std::string_view day, int epoch, const Identity& identity, int count);

}  // namespace TodayNarration
}  // namespace orlune
