#include "ui/you/you_claim_sentence.h"

#include "ui/you/you_page_texts.h"

namespace orlune {

YouClaimSentence youClaimSentence(std::string_view text, const std::vector<YouProfileToolMark>& marks,
                                  const std::optional<std::string>& leadIn, const Localizer& localizer) {
  YouClaimSentence sentence;
  const std::string plain =
      YouProfileMarkedText::plainText(YouProfileMarkedText::pieces(text, marks), localizer);
  sentence.accessibilityText = leadIn ? *leadIn + ". " + plain : plain;
  const std::string spaced = std::string(text) + " ";
  sentence.chunks = YouProfileMarkedText::wordPieces(YouProfileMarkedText::pieces(spaced, marks));
  return sentence;
}

std::string youEvidenceControlLabel(const YouProfileEvidenceCopy& evidence, const Localizer& localizer) {
  return localizer.format(you_texts::evidenceControlLabel, {evidence.summary()});
}

YouEngagementEvent youEvidenceViewed(YouClaimScope scope, std::optional<YouProfileSectionID> section,
                                     const YouProfileEvidenceCopy& evidence) {
  return {YouEngagementEvent::EvidenceViewed{scope, section, evidence.record().tier}};
}

std::vector<std::string> youEvidenceDetailLines(const YouProfileEvidenceCopy& evidence,
                                                const Localizer& localizer) {
  std::vector<std::string> lines{localizer.format(you_texts::evidencePeriod, {evidence.periodLabel()})};
  const auto& tenure = evidence.record().tenure;
  if (tenure && tenure->weeksHeld >= 2) {
    const std::string weeks =
        localizer.format(you_texts::evidenceWeeks, {static_cast<std::int64_t>(tenure->weeksHeld)});
    lines.push_back(localizer.format(you_texts::evidenceHeldFor, {weeks}));
  }
  return lines;
}

}  // namespace orlune
