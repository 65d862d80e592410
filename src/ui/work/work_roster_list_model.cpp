#include "ui/work/work_roster_list_model.h"

#include <algorithm>

namespace orlune {

namespace {

constexpr LocalizedString kActive{"Active", "Active", "WORK roster section: streams still in use"};
constexpr LocalizedString kStopped{"Stopped (%lld)", "Stopped (%lld)",
                                   "WORK roster disclosure of stopped streams. %lld: how many"};
constexpr LocalizedString kShowStopped{
    "Show %lld stopped projects", "Show %lld stopped projects",
    "WORK roster, screen reader: opens the stopped streams. %lld: how many"};
constexpr LocalizedString kHideStopped{
    "Hide %lld stopped projects", "Hide %lld stopped projects",
    "WORK roster, screen reader: closes the stopped streams. %lld: how many"};
constexpr LocalizedString kMatching{"Matching projects", "Matching projects",
                                    "WORK search section: streams whose name or summary matched"};
constexpr LocalizedString kFoundInActivity{"Found in their activity", "Found in their activity",
                                           "WORK search section: streams matched through their items"};
constexpr LocalizedString kFailure{"Streams could not be loaded.", "Streams could not be loaded.",
                                   "Streams roster after its database observation fails"};
constexpr LocalizedString kNoProjects{"No projects detected yet", "No projects detected yet",
                                      "WORK roster empty for all time: title"};
constexpr LocalizedString kNoProjectsText{
    "Orlune groups related work into projects once it has seen enough of them. Keep working and they will "
    "appear "
    "here.",
    "Orlune groups related work into projects once it has seen enough of them. Keep working and they will "
    "appear "
    "here.",
    "WORK roster empty for all time: explanation"};
constexpr LocalizedString kNothingInPeriod{"Nothing in this period", "Nothing in this period",
                                           "WORK roster empty for the chosen period: title"};
constexpr LocalizedString kWidenFilter{"Widen the filter to see projects you worked on earlier.",
                                       "Widen the filter to see projects you worked on earlier.",
                                       "WORK roster empty for the chosen period: explanation"};
constexpr LocalizedString kNothingMatches{"Nothing matches “%@”", "Nothing matches “%@”",
                                          "WORK search without results. Placeholder: the query as typed"};
constexpr LocalizedString kClearToSeeAll{"Clear the search to see every project again.",
                                         "Clear the search to see every project again.",
                                         "WORK search without results: explanation"};
constexpr LocalizedString kSearchProjects{"Search projects", "Search projects",
                                          "WORK roster search placeholder"};
constexpr LocalizedString kClearSearch{"Clear the search", "Clear the search",
                                       "WORK roster search, screen reader: the clear button"};
constexpr LocalizedString kCardHint{"Opens this project's details", "Opens this project's details",
                                    "Accessibility hint on a WORK card"};

}  // namespace

WorkRosterListModel WorkRosterListModel::make(const WorkRosterListInputs& inputs) {
  WorkRosterListModel model;
  static const StreamRoster kEmpty;
  const StreamRoster& roster = inputs.roster != nullptr ? *inputs.roster : kEmpty;
  const std::vector<std::string> tokens = WorkRosterSearchResults::tokens(inputs.query);
  model.searching = !tokens.empty();
  const bool noStreams = roster.active.empty() && roster.dormant.empty();

  model.active = roster.active;
  model.stopped = roster.dormant;
  if (!noStreams) {
    sortWorkRoster(model.active, inputs.sort, inputs.facts);
    sortWorkRoster(model.stopped, inputs.sort, inputs.facts);
  }
  if (model.searching && !noStreams) {
    std::vector<StreamSummary> all = roster.active;
    all.insert(all.end(), roster.dormant.begin(), roster.dormant.end());
    model.results = WorkRosterSearchResults::search(all, tokens, inputs.sort, inputs.facts, inputs.activity,
                                                    inputs.searchIndex);
  }

  if (noStreams) {
    model.firstSection = WorkRosterFirstSection::none;
    model.content = inputs.loadFailed  ? WorkRosterContent::failure
                    : inputs.hasLoaded ? WorkRosterContent::empty
                                       : WorkRosterContent::nothing;
    return model;
  }
  if (!model.searching) {
    model.firstSection = !model.active.empty()    ? WorkRosterFirstSection::active
                         : !model.stopped.empty() ? WorkRosterFirstSection::stopped
                                                  : WorkRosterFirstSection::none;
    model.content = WorkRosterContent::sections;
    model.orderedStreams = model.active;
    if (inputs.showsStopped) {
      model.orderedStreams.insert(model.orderedStreams.end(), model.stopped.begin(), model.stopped.end());
    }
    return model;
  }
  model.firstSection = !model.results.direct.empty()            ? WorkRosterFirstSection::matchingProjects
                       : !model.results.throughActivity.empty() ? WorkRosterFirstSection::foundInActivity
                                                                : WorkRosterFirstSection::none;
  model.content = model.firstSection == WorkRosterFirstSection::none ? WorkRosterContent::noMatch
                                                                     : WorkRosterContent::results;
  model.orderedStreams = model.results.direct;
  for (const WorkRosterActivityResult& found : model.results.throughActivity) {
    model.orderedStreams.push_back(found.stream);
  }
  return model;
}

std::optional<std::size_t> WorkRosterListModel::scrollTarget(
    const std::optional<WorkRosterFocus>& from, const std::optional<WorkRosterFocus>& to,
    const std::vector<StreamSummary>& orderedStreams) {
  const auto indexOf = [&](const std::optional<WorkRosterFocus>& focus) -> std::optional<std::size_t> {
    if (!focus || focus->kind != WorkRosterFocus::Kind::stream) return std::nullopt;
    const auto found = std::find_if(orderedStreams.begin(), orderedStreams.end(),
                                    [&](const StreamSummary& s) { return s.anchorKey == focus->anchorKey; });
    if (found == orderedStreams.end()) return std::nullopt;
    return static_cast<std::size_t>(found - orderedStreams.begin());
  };
  const auto i = indexOf(to);
  if (!i) return std::nullopt;
  const auto j = indexOf(from);
  if (j && *j > *i) {
    if (*i == 0) return std::nullopt;
    return *i - 1;
  }
  if (*i + 1 >= orderedStreams.size()) return std::nullopt;
  return *i + 1;
}

std::string workRosterSectionTitle(WorkRosterFirstSection section, std::size_t stoppedCount,
                                   const Localizer& localizer) {
  switch (section) {
    case WorkRosterFirstSection::none:
      return {};
    case WorkRosterFirstSection::active:
      return localizer.text(kActive);
    case WorkRosterFirstSection::stopped:
      return workRosterStoppedTitle(stoppedCount, localizer);
    case WorkRosterFirstSection::matchingProjects:
      return localizer.text(kMatching);
    case WorkRosterFirstSection::foundInActivity:
      return localizer.text(kFoundInActivity);
  }
  return {};
}

std::string workRosterStoppedTitle(std::size_t stoppedCount, const Localizer& localizer) {
  return localizer.format(kStopped, {static_cast<std::int64_t>(stoppedCount)});
}

std::string workRosterStoppedAccessibilityLabel(bool showsStopped, std::size_t stoppedCount,
                                                const Localizer& localizer) {
  return localizer.format(showsStopped ? kHideStopped : kShowStopped,
                          {static_cast<std::int64_t>(stoppedCount)});
}

std::string workRosterFailureText(const Localizer& localizer) { return localizer.text(kFailure); }

std::string workRosterEmptyTitle(StreamRosterPeriod period, const Localizer& localizer) {
  return localizer.text(period == StreamRosterPeriod::all ? kNoProjects : kNothingInPeriod);
}

std::string workRosterEmptyText(StreamRosterPeriod period, const Localizer& localizer) {
  return localizer.text(period == StreamRosterPeriod::all ? kNoProjectsText : kWidenFilter);
}

std::string workRosterNoMatchTitle(std::string_view query, const Localizer& localizer) {
  return localizer.format(kNothingMatches, {std::string(query)});
}

std::string workRosterNoMatchText(const Localizer& localizer) { return localizer.text(kClearToSeeAll); }
std::string workRosterSearchPlaceholder(const Localizer& localizer) {
  return localizer.text(kSearchProjects);
}
std::string workRosterClearSearchLabel(const Localizer& localizer) { return localizer.text(kClearSearch); }
std::string workRosterCardHint(const Localizer& localizer) { return localizer.text(kCardHint); }

}  // namespace orlune
