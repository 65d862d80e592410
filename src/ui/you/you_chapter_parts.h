#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "profile/narration/you_profile_snapshot.h"
#include "ui/theme/typography.h"

namespace orlune {

// The parts of a chapter, in showing order.
enum class YouChapterPart { patterns, record, earlier };

// patterns when the chapter has a primary observation, record when it has
// record lines, earlier when it has earlier claims; empty means the chapter
// shows its body alone.
std::vector<YouChapterPart> youChapterParts(const YouProfileArticleSection& section);
bool youChapterShowsBodyAlone(const YouProfileArticleSection& section);

// A part's heading: the record heading as written, or the part's title in
// capitals (spoken as written).
struct YouPartHeading {
  std::string shown;
  std::string spoken;
  bool isRecordHeading = false;
  bool operator==(const YouPartHeading&) const = default;
};
YouPartHeading youPartHeading(YouChapterPart part, const YouProfileArticleSection& section,
                              const Localizer& localizer);

// One row of a claim list.
struct YouClaimLine {
  std::string id;
  std::string text;
  std::optional<YouProfileEvidenceCopy> evidence;
  std::vector<YouProfileToolMark> marks;
  bool operator==(const YouClaimLine&) const = default;
};

// The three claim lists and how they are set.
struct YouClaimList {
  std::vector<YouClaimLine> lines;
  TextRole role = TextRole::primary;
  double spacing = 12;
  bool operator==(const YouClaimList&) const = default;
};
YouClaimList youBulletList(const YouProfileArticleSection& section);
YouClaimList youRecordList(const YouProfileArticleSection& section);
YouClaimList youEarlierList(const YouProfileArticleSection& section);

// The spoken form of a suggestion row.
std::string youSuggestionAccessibilityLabel(const YouProfileRecommendationCopy& recommendation,
                                            const Localizer& localizer);

}  // namespace orlune
