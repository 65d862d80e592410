#include "profile/engine/you_profile_engine_pending_chapters.h"

namespace orlune::you_profile_engine_chapters {

std::vector<YouProfileObservation> toolsAndFlow(const YouProfileChapterClaimContext&,
                                                const std::vector<YouProfileLoopDay>&,
                                                const std::map<std::string, YouProfileToolName>&) {
  return {};
}

std::vector<YouProfileObservation> whatYouWorkOn(const YouProfileChapterClaimContext&,
                                                 const std::map<std::string, int>&) {
  return {};
}

std::vector<YouProfileObservation> plansAndGoals(const YouProfileChapterClaimContext&,
                                                 const std::map<std::string, std::map<int, std::int64_t>>&,
                                                 const std::map<std::int64_t, std::string>&) {
  return {};
}

}  // namespace orlune::you_profile_engine_chapters
