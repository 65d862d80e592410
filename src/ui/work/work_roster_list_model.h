#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/streams/stream_roster.h"
#include "ui/work/work_roster_focus.h"
#include "ui/work/work_roster_search.h"

namespace orlune {

// The section whose title stands in the roster's header row.
enum class WorkRosterFirstSection { none, active, stopped, matchingProjects, foundInActivity };

// What the roster shows under its header row.
enum class WorkRosterContent {
  nothing,   // an empty roster still loading
  failure,   // "Streams could not be loaded."
  empty,     // an empty roster: "No projects detected yet" / "Nothing in this period"
  sections,  // the active cards, then the stopped disclosure and cards
  noMatch,   // "Nothing matches “query”"
  results,   // "Matching projects", then "Found in their activity"
};

// The roster's inputs for one render.
struct WorkRosterListInputs {
  const StreamRoster* roster = nullptr;
  WorkRosterFactsOf facts;
  WorkRosterActivityOf activity;
  // The roster's texts folded when its snapshot arrived; none: folded at
  // each search.
  const WorkRosterSearchIndex* searchIndex = nullptr;
  StreamRosterPeriod period = StreamRosterPeriod::twoWeeks;
  bool hasLoaded = false;
  bool loadFailed = false;
  // The list's own state.
  std::string query;
  WorkRosterSort sort = WorkRosterSort::time;
  bool showsStopped = false;
};

// One render of the roster list: its sections, their cards in display
// order, and the texts of its titles and placeholders.
struct WorkRosterListModel {
  WorkRosterFirstSection firstSection = WorkRosterFirstSection::none;
  WorkRosterContent content = WorkRosterContent::nothing;
  bool searching = false;
  std::vector<StreamSummary> active;   // sorted
  std::vector<StreamSummary> stopped;  // sorted
  WorkRosterSearchResults results;
  // Cards top to bottom: the search's direct then activity results, or the
  // active streams then, while shown, the stopped ones.
  std::vector<StreamSummary> orderedStreams;

  static WorkRosterListModel make(const WorkRosterListInputs& inputs);

  // Where the list scrolls when focus moves from `from` to `to`: the card
  // beyond the newly focused one in the direction of travel, if any.
  static std::optional<std::size_t> scrollTarget(const std::optional<WorkRosterFocus>& from,
                                                 const std::optional<WorkRosterFocus>& to,
                                                 const std::vector<StreamSummary>& orderedStreams);
};

// Texts of the list.
std::string workRosterSectionTitle(WorkRosterFirstSection section, std::size_t stoppedCount,
                                   const Localizer& localizer = Localizer{});
std::string workRosterStoppedTitle(std::size_t stoppedCount, const Localizer& localizer = Localizer{});
// "Show 3 stopped projects" / "Hide 3 stopped projects".
std::string workRosterStoppedAccessibilityLabel(bool showsStopped, std::size_t stoppedCount,
                                                const Localizer& localizer = Localizer{});
std::string workRosterFailureText(const Localizer& localizer = Localizer{});
std::string workRosterEmptyTitle(StreamRosterPeriod period, const Localizer& localizer = Localizer{});
std::string workRosterEmptyText(StreamRosterPeriod period, const Localizer& localizer = Localizer{});
std::string workRosterNoMatchTitle(std::string_view query, const Localizer& localizer = Localizer{});
std::string workRosterNoMatchText(const Localizer& localizer = Localizer{});
std::string workRosterSearchPlaceholder(const Localizer& localizer = Localizer{});
std::string workRosterClearSearchLabel(const Localizer& localizer = Localizer{});
std::string workRosterCardHint(const Localizer& localizer = Localizer{});

}  // namespace orlune
