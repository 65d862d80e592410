#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/streams/stream_summary.h"

namespace orlune {

class LocalizedCaseInsensitiveOrder;
struct StreamCardFacts;

// The orders the roster lists its streams in; the raw value is the case name.
enum class WorkRosterSort { time, recent, name };

inline constexpr WorkRosterSort kAllWorkRosterSorts[] = {WorkRosterSort::time, WorkRosterSort::recent,
                                                         WorkRosterSort::name};

std::string_view workRosterSortRawValue(WorkRosterSort sort);
// Exactly "time", "recent" or "name"; nothing otherwise.
std::optional<WorkRosterSort> workRosterSortFromRawValue(std::string_view raw);
// "Most time", "Recently active" or "Name".
std::string workRosterSortTitle(WorkRosterSort sort, const Localizer& localizer = Localizer{});

// The facts of a stream as the roster holds them.
using WorkRosterFactsOf = std::function<const StreamCardFacts&(const StreamSummary&)>;

// Whether a is listed before b: most time first, or the latest last day
// first (a stream without one after every stream with one); ties, and the
// name order, by name in the user's locale ignoring case, then by the
// smaller stream id. `factsOf` is asked for both streams under time and
// recent only.
bool workRosterPrecedes(const StreamSummary& a, const StreamSummary& b, WorkRosterSort sort,
                        const WorkRosterFactsOf& factsOf, const LocalizedCaseInsensitiveOrder& names);
// The same with a name order of the current locale made for the one call.
bool workRosterPrecedes(const StreamSummary& a, const StreamSummary& b, WorkRosterSort sort,
                        const WorkRosterFactsOf& factsOf);
// Sorts streams in that order (stable).
void sortWorkRoster(std::vector<StreamSummary>& streams, WorkRosterSort sort,
                    const WorkRosterFactsOf& factsOf);

}  // namespace orlune
