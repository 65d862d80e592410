#include "ui/you/you_chapter_parts.h"

#include "base/unicode_text.h"
#include "ui/you/you_page_texts.h"

namespace orlune {

std::vector<YouChapterPart> youChapterParts(const YouProfileArticleSection& section) {
  std::vector<YouChapterPart> parts;
  if (section.primaryObservationID) parts.push_back(YouChapterPart::patterns);
  if (!section.record.empty()) parts.push_back(YouChapterPart::record);
  if (!section.earlier.empty()) parts.push_back(YouChapterPart::earlier);
  return parts;
}

bool youChapterShowsBodyAlone(const YouProfileArticleSection& section) {
  return youChapterParts(section).empty();
}

YouPartHeading youPartHeading(YouChapterPart part, const YouProfileArticleSection& section,
                              const Localizer& localizer) {
  if (part == YouChapterPart::record && section.recordHeading) {
    return {*section.recordHeading, *section.recordHeading, true};
  }
  std::string title;
  switch (part) {
    case YouChapterPart::patterns:
      title = localizer.text(you_texts::patterns);
      break;
    case YouChapterPart::record:
      title = localizer.text(you_texts::record);
      break;
    case YouChapterPart::earlier:
      title = localizer.text(you_texts::earlier);
      break;
  }
  return {toUppercase(title), title, false};
}

YouClaimList youBulletList(const YouProfileArticleSection& section) {
  YouClaimList list{{}, TextRole::primary, 12};
  for (const auto& bullet : section.bullets)
    list.lines.push_back({bullet.id, bullet.text, bullet.evidence, bullet.marks});
  return list;
}

YouClaimList youRecordList(const YouProfileArticleSection& section) {
  YouClaimList list{{}, TextRole::primary, 4};
  for (const auto& line : section.record)
    list.lines.push_back({line.id, line.text, line.evidence, line.marks});
  return list;
}

YouClaimList youEarlierList(const YouProfileArticleSection& section) {
  YouClaimList list{{}, TextRole::secondary, 12};
  for (const auto& claim : section.earlier)
    list.lines.push_back({claim.id, claim.text, std::nullopt, claim.marks});
  return list;
}

std::string youSuggestionAccessibilityLabel(const YouProfileRecommendationCopy& recommendation,
                                            const Localizer& localizer) {
  return localizer.format(you_texts::suggestion, {recommendation.intentLabel, recommendation.text});
}

}  // namespace orlune
