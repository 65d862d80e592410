#pragma once

#include <optional>
#include <string>
#include <vector>

#include "database/records/you_profile_section_id.h"
#include "profile/narration/you_profile_article.h"
#include "profile/narration/you_profile_sidebar.h"
#include "profile/source/you_profile_semantic_state.h"

namespace orlune {

// The whole content of the You page: the synthesis, the eight sections, the
// sidebar facts and the readiness text. Finished, localised text only.
struct YouProfileSnapshot {
  YouProfileSemanticState semanticState;
  std::string evidenceThroughDay;  // the day before the source snapshot's today
  std::string synthesis;           // empty when there is nothing to say
  std::optional<YouProfileEvidenceCopy> synthesisEvidence;
  std::vector<YouProfileToolMark> synthesisMarks;
  std::vector<YouProfileArticleSection> sections;  // in section order
  YouProfileSidebar sidebar;
  YouProfileReadinessCopy readiness;
  bool operator==(const YouProfileSnapshot&) const = default;

  // The first section with this id; none when there is none.
  std::optional<YouProfileArticleSection> section(YouProfileSectionID id) const {
    for (const auto& candidate : sections) {
      if (candidate.id == id) return candidate;
    }
    return std::nullopt;
  }
};

}  // namespace orlune
