#include "ui/settings/personal_work_lists.h"

#include <array>

#include "base/unicode_text.h"
#include "model/work/search_folding.h"

namespace orlune {

CandidateSearchIndex::CandidateSearchIndex(const std::vector<DesignationCandidate>& candidates) {
  entries_.reserve(candidates.size());
  for (const DesignationCandidate& candidate : candidates) {
    entries_.push_back(
        {foldedForSearch(candidate.name.value_or(std::string())), foldedForSearch(candidate.key)});
  }
}

std::vector<std::size_t> CandidateSearchIndex::matches(std::string_view search) const {
  const std::string query = foldedForSearch(trimWhitespaceAndNewlines(search));
  std::vector<std::size_t> out;
  out.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    if (query.empty() || entry.name.find(query) != std::string::npos ||
        entry.key.find(query) != std::string::npos) {
      out.push_back(i);
    }
  }
  return out;
}

PersonalWorkLists personalWorkLists(const std::vector<DesignationCandidate>& candidates,
                                    const CandidateSearchIndex& index, std::string_view search,
                                    const std::set<DesignationOverrides::Kind>& expanded) {
  PersonalWorkLists out;
  if (candidates.empty()) {
    out.message = PersonalWorkMessage::nothingRecorded;
    return out;
  }
  const bool searching = !trimWhitespaceAndNewlines(search).empty();
  const std::vector<std::size_t> matched = index.size() == candidates.size()
                                               ? index.matches(search)
                                               : CandidateSearchIndex(candidates).matches(search);
  if (matched.empty()) {
    out.message = PersonalWorkMessage::nothingMatches;
    return out;
  }
  using Kind = DesignationOverrides::Kind;
  for (const Kind kind : std::array{Kind::site, Kind::app, Kind::calendar}) {
    CandidateList list{kind, {}, 0};
    const bool all = searching || expanded.contains(kind);
    for (const std::size_t i : matched) {
      if (candidates[i].kind != kind) continue;
      ++list.total;
      if (all || list.rows.size() < kCollapsedCandidateRows) list.rows.push_back(i);
    }
    if (list.total > 0) out.lists.push_back(std::move(list));
  }
  return out;
}

const LocalizedString& candidateListHeading(DesignationOverrides::Kind kind) {
  switch (kind) {
    case DesignationOverrides::Kind::site:
      return personal_work_texts::kSites;
    case DesignationOverrides::Kind::app:
      return personal_work_texts::kApps;
    case DesignationOverrides::Kind::calendar:
      return personal_work_texts::kCalendars;
  }
  return personal_work_texts::kSites;
}

}  // namespace orlune
