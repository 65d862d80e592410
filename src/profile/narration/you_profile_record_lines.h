#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "profile/claims/you_profile_record_days.h"
#include "profile/claims/you_profile_record_history.h"
#include "profile/claims/you_profile_tool_change.h"
#include "profile/narration/you_profile_article.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/source/you_profile_source_snapshot.h"
#include "things/work_type.h"

namespace orlune {

// The kind of work that took the most of the long stretches of focus.
struct YouProfileLeadingFocusKind {
  WorkType kind = WorkType::coding;
  YouProfileShareBand band = YouProfileShareBand::little;
  std::int64_t totalFocusMs = 0;  // over every kind
  bool operator==(const YouProfileLeadingFocusKind&) const = default;
};

// The Record lines of the focus chapter (time in long stretches of focus,
// their usual length, the kind of work they went to; at least 5 active
// days) and of the what-is-changing chapter (tools and streams that arrived
// or faded). Plain facts of the recorded days, each with its evidence.
class YouProfileRecordLines {
 public:
  explicit YouProfileRecordLines(const YouProfileSharedCopy& shared) : shared_(shared) {}

  // Time in focus, stretch length, kind; absent lines left out.
  std::vector<YouProfileRecordLine> focus(const YouProfileSourceSnapshot& snapshot) const;
  std::optional<YouProfileRecordLine> timeInFocus(const YouProfileRecordHistory& history,
                                                  RetentionPolicy policy) const;
  std::optional<YouProfileRecordLine> stretchLength(const YouProfileRecordHistory& history,
                                                    RetentionPolicy policy) const;
  // The middle two thirds of the lengths in five-minute steps, from 15
  // minutes: "20 to 45 minutes", "from 30 minutes to 2 hours".
  std::optional<std::string> stretchLengthRange(std::vector<std::int64_t> stretchesMs) const;
  std::optional<YouProfileRecordLine> focusKind(const YouProfileRecordHistory& history,
                                                RetentionPolicy policy) const;
  // Ties go to the kind whose stored value sorts first.
  static std::optional<YouProfileLeadingFocusKind> leadingFocusKind(const YouProfileRecordDays& days);
  std::string focusKindSentence(const std::string& kindPhrase, YouProfileShareBand band) const;

  // One line per tool change, in their order; changes without days left out.
  std::vector<YouProfileRecordLine> whatIsChanging(const YouProfileSourceSnapshot& snapshot) const;
  std::optional<YouProfileRecordLine> toolChangeLine(const YouProfileToolChange& change,
                                                     RetentionPolicy policy) const;
  std::string toolChangeSentence(const YouProfileToolChange& change) const;
  std::string toolChangeSummary(const YouProfileToolChange& change) const;

 private:
  const YouProfileSharedCopy& shared_;
};

}  // namespace orlune
