#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/localization.h"
#include "model/streams/designation_candidate.h"

namespace orlune {

namespace personal_work_texts {
inline constexpr LocalizedString kWhatCountsAsPersonal{"What counts as personal", "What counts as personal",
                                                       "Personal and work settings: label of the search row"};
inline constexpr LocalizedString kDescription{
    "Orlune sorts your time by category. Shopping, news, games, finances, health and travel count as "
    "personal, and so do pages and folders about job searches, school, taxes or banking. Change anything "
    "below and your choice always wins.",
    "Orlune sorts your time by category. Shopping, news, games, finances, health and travel count as "
    "personal, and so do pages and folders about job searches, school, taxes or banking. Change anything "
    "below and your choice always wins.",
    "Personal and work settings: description of the search row"};
inline constexpr LocalizedString kSearchPlaceholder{
    "Search sites, apps and calendars", "Search sites, apps and calendars",
    "Personal and work settings: placeholder of the search field"};
inline constexpr LocalizedString kSites{"Sites", "Sites",
                                        "Personal and work settings: heading of the site list"};
inline constexpr LocalizedString kApps{"Apps", "Apps", "Personal and work settings: heading of the app list"};
inline constexpr LocalizedString kCalendars{"Calendars", "Calendars",
                                            "Personal and work settings: heading of the calendar list"};
inline constexpr LocalizedString kNothingRecorded{"Nothing recorded in the last 30 days.",
                                                  "Nothing recorded in the last 30 days.",
                                                  "Personal and work settings: no item to list"};
inline constexpr LocalizedString kNothingMatches{"Nothing matches.", "Nothing matches.",
                                                 "Personal and work settings: no item matches the search"};
inline constexpr LocalizedString kShowAll{"Show all %lld", "Show all %lld",
                                          "Personal and work settings: expands a list; places its count"};
}  // namespace personal_work_texts

// A list collapsed shows at most this many rows.
inline constexpr std::size_t kCollapsedCandidateRows = 8;

// The candidates prepared for searching: each name and key folded once
// (case and accents ignored, no locale), so a keystroke only compares.
class CandidateSearchIndex {
 public:
  CandidateSearchIndex() = default;
  explicit CandidateSearchIndex(const std::vector<DesignationCandidate>& candidates);

  std::size_t size() const { return entries_.size(); }
  // The positions of the candidates matching the search, in order: every
  // one for a search of only white space; else those whose name holds the
  // folded search, or failing that whose key does.
  std::vector<std::size_t> matches(std::string_view search) const;

 private:
  struct Entry {
    std::string name;
    std::string key;
  };
  std::vector<Entry> entries_;
};

// One list of the page: the candidates of one kind that match.
struct CandidateList {
  DesignationOverrides::Kind kind = DesignationOverrides::Kind::site;
  std::vector<std::size_t> rows;  // positions in the candidates, as shown
  std::size_t total = 0;          // every match of the kind
  bool showsAllButton() const { return rows.size() < total; }
  bool operator==(const CandidateList&) const = default;
};

// What the page shows instead of lists, if anything.
enum class PersonalWorkMessage { none, nothingRecorded, nothingMatches };

struct PersonalWorkLists {
  PersonalWorkMessage message = PersonalWorkMessage::none;
  std::vector<CandidateList> lists;  // sites, apps, calendars; a kind without match left out
  bool operator==(const PersonalWorkLists&) const = default;
};

// The page's lists for the candidates (with their index) and the search:
// a list is cut to its first 8 rows unless its kind was expanded or the
// search holds more than white space.
PersonalWorkLists personalWorkLists(const std::vector<DesignationCandidate>& candidates,
                                    const CandidateSearchIndex& index, std::string_view search,
                                    const std::set<DesignationOverrides::Kind>& expanded);

// "Sites", "Apps", "Calendars".
const LocalizedString& candidateListHeading(DesignationOverrides::Kind kind);

}  // namespace orlune
