#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "model/day/day_facts.h"
#include "model/day/day_snapshot.h"
#include "model/streams/stream_summary.h"
#include "model/today/today_narration.h"
#include "model/today/today_narration_strings.h"
#include "model/today/today_narration_text.h"
#include "model/today/today_narration_validator.h"

namespace orlune {

struct TodayPanelModel;

// Turns the narration decision of the Today panel into text: the value-slot
// templates, the sentence builders, and the search over phrasings that keeps
// the first one the validator lets through.
namespace TodayNarrationRealizer {

using Span = TodayNarrationText::Span;
using Spans = std::vector<Span>;

// How times are written.
struct Style {
  std::string day;                      // the day key of the narrated day
  std::string locale;                   // whose clock times follow (clock_text.h); empty: the user's
  Calendar timeZone = Calendar::utc();  // hours and clock times are computed in it
  // The catalogue the sentences are looked up in; none gives the English defaults.
  std::shared_ptr<const Localizer> localizer;

  bool operator==(const Style&) const = default;
  const Localizer& strings() const;
};

// The moment a narration is written for.
struct Words {
  bool morning = false;  // the hour of now is below 12
  int epoch = 0;         // seeds the choice between equivalent phrasings
  Style style;
  std::int64_t now = 0;
  bool operator==(const Words&) const = default;
};

// The names the sentences may use.
struct Names {
  std::map<std::int64_t, std::string> streams;  // stream id → display name
  std::map<std::int64_t, std::string> items;    // thing id → title
  std::set<std::int64_t> compositeStreams;      // never named; said by their main item or tool
  bool operator==(const Names&) const = default;
};

// How the start of a "since" window is said.
struct BoundaryPhrase {
  enum class Case : std::uint8_t { lunch, meeting, clock };
  Case kind = Case::clock;
  std::optional<Span> time;  // with clock: the time of the boundary's end
  bool operator==(const BoundaryPhrase&) const = default;
};

// One phrasing that was not shown.
struct Refusal {
  std::vector<TodayNarration::Candidate::Kind> kinds;
  std::vector<TodayNarrationValidator::Violation> violations;
  bool operator==(const Refusal&) const = default;
};

struct Realization {
  TodayNarrationText text;
  std::vector<TodayNarration::Candidate::Kind> kinds;  // empty for the fixed sentences
  std::vector<Refusal> refusals;
  bool operator==(const Realization&) const = default;
};

using Attempt = std::vector<TodayNarration::Candidate>;

// --- Text --------------------------------------------------------------------

// The marker of value slot n: U+E000, the decimal digits of n, U+E001.
std::string slotMarker(int n);

// Cuts the localised string at its markers and puts the spans of value N in
// place of slot N. From a malformed marker, or one naming a slot without a
// value, the rest of the string stays literal text. Adjacent text spans are
// merged.
Spans fill(std::string_view localized, const std::vector<Spans>& values);

// Looks the entry up (markers of the slots as its text arguments, the
// integers in order as its integer arguments) and fills the result.
Spans localize(const TodayNarrationString& entry, const std::vector<Spans>& values,
               const Localizer& localizer, const std::vector<std::int64_t>& integers = {});

// The hour (0–23) of an instant in the style's time zone.
int hour(std::int64_t ms, const Style& style);
// The clock time of an instant in the style's time zone, on the style
// locale's clock (clock_text.h).
std::string timeText(std::int64_t ms, const Style& style);

Span durationSpan(std::int64_t ms, const Style& style);
Span timeSpan(std::int64_t ms, const Style& style);

// The names of the day: the streams and composite set as given, the items'
// titles from the snapshot (per thing the title with the most time, ties to
// the smaller title).
Names names(const DaySnapshot& snapshot, std::map<std::int64_t, std::string> streams,
            std::set<std::int64_t> compositeStreams);
// The stream names and composite set of the day's streams: every stream's
// name; composite when the name was not given by the user and came from the
// composite rung.
std::pair<std::map<std::int64_t, std::string>, std::set<std::int64_t>> streamNames(
    const std::vector<StreamSummary>& streams);

Words words(std::int64_t now, int epoch, const Style& style);

// --- Sentences -----------------------------------------------------------------

// Lowercased application and site names already shown in one sentence.
using UsedNames = std::set<std::string>;

// A subject in a sentence: its spans, the time it is said with and its
// detail clause (possibly empty).
struct Subject {
  Spans spans;
  std::int64_t ms = 0;
  Spans detail;
};

bool isCompositeStream(const DayFacts::WorkKey& key, const Names& names);
std::optional<Spans> subjectSpans(const DayFacts::WorkKey& key, const TodayNarration::Candidate& candidate,
                                  const Names& names, const Style& style, bool allowTool, UsedNames& used);
Spans detailClause(const DayFacts::WorkKey& key, const TodayNarration::Candidate& candidate,
                   const Names& names, const Style& style, UsedNames& used);
// Names a subject of ms within window W: a composite stream by its main item
// or tool (no detail), any other by its name with the detail clause when
// withDetail.
std::optional<Subject> subject(const DayFacts::KeyDuration& key, std::int64_t windowMs,
                               const TodayNarration::Candidate& candidate, const Names& names,
                               const Style& style, bool allowTool, bool withDetail, UsedNames& used);
std::optional<Spans> list(const std::vector<Spans>& entries, const Localizer& localizer);
BoundaryPhrase boundaryPhrase(const DayFacts::Boundary& boundary, const Style& style);

Spans fallbackSentence(std::int64_t activeMs, const Style& style);
Spans notMuchRecordedSentence(const Words& words);
Spans quietStartSentence(const Subject& subject, std::int64_t activeMs, const Words& words);
Spans dominantSentence(const Subject& subject, std::int64_t activeMs, const Spans& clause, int phrasing,
                       const Words& words);
Spans secondClause(const Spans& subject, std::int64_t ms, const Style& style);
Spans sinceSentence(const BoundaryPhrase& phrase, const Subject& subject, std::int64_t activeMs,
                    const Style& style);
Spans sinceListSentence(const BoundaryPhrase& phrase, const Spans& list, const Style& style);
Spans onSubjectEntry(const Spans& subject, std::int64_t ms, const Style& style);
Spans inToolEntry(const std::string& tool, std::int64_t ms, const Style& style);
Spans focusBlockSentence(const Subject& subject, std::int64_t durationMs, bool saidAsMorning,
                         const Style& style);
Spans focusBlockWorkSentence(std::int64_t durationMs, const Spans& work, bool saidAsMorning,
                             const Style& style);
std::optional<Spans> workClause(const TodayNarration::Detail& detail, const Names& names, const Style& style);
Spans meetingHeavySentence(int count, std::int64_t recordedMs, const Words& words);
Spans daySoFarListSentence(const Spans& list, const Words& words);
Spans switchCountSentence(const std::optional<BoundaryPhrase>& phrase, int subjects, int moves,
                          bool allStreams, const Words& words);

// One sentence for one candidate at a variant (0, 1 or 2), or none.
std::optional<Spans> sentence(const TodayNarration::Candidate& candidate, const Names& names,
                              const Words& words, int variant);
// The joint sentence of a dominant lead and its split-around support, or none.
std::optional<Spans> splitAroundSentence(const TodayNarration::Candidate& lead,
                                         const TodayNarration::Candidate& support, const Names& names,
                                         const Words& words);

// --- Realising ---------------------------------------------------------------

std::vector<Attempt> attempts(const TodayNarration::Result& said,
                              const std::vector<TodayNarration::Candidate>& alternatives);
Spans joinSentences(const std::vector<Spans>& sentences);
Realization realize(const TodayPanelModel& model, const Names& names, const Style& style);

}  // namespace TodayNarrationRealizer
}  // namespace orlune
