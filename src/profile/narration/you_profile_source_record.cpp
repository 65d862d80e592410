#include "profile/narration/you_profile_source_record.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, 6> kYouProfileEvidenceSourceTexts = {
    "Orlune activity",
    "Working schedule + Orlune activity",
    "Observed meetings + Orlune activity",
    "Calendar + observed meetings",
    "Calendar + People + observed meetings",
    "Zoom + Orlune activity",
};
constexpr std::array<std::string_view, 3> kYouProfileContentClassTexts = {"metadata", "titleAttendee",
                                                                          "bodyText"};
constexpr std::array<std::string_view, 3> kYouProfileConsentTexts = {"recording", "calendar", "people"};

template <class Enum, std::size_t N>
std::optional<Enum> sourceRecordEnumFromText(const std::array<std::string_view, N>& texts,
                                             std::string_view text) {
  for (std::size_t index = 0; index < N; ++index) {
    if (texts[index] == text) return static_cast<Enum>(index);
  }
  return std::nullopt;
}

}  // namespace

std::string_view youProfileEvidenceSourceText(YouProfileEvidenceSource source) {
  return kYouProfileEvidenceSourceTexts[static_cast<std::size_t>(source)];
}
std::optional<YouProfileEvidenceSource> youProfileEvidenceSourceFromText(std::string_view text) {
  return sourceRecordEnumFromText<YouProfileEvidenceSource>(kYouProfileEvidenceSourceTexts, text);
}
std::string_view youProfileContentClassText(YouProfileContentClass contentClass) {
  return kYouProfileContentClassTexts[static_cast<std::size_t>(contentClass)];
}
std::optional<YouProfileContentClass> youProfileContentClassFromText(std::string_view text) {
  return sourceRecordEnumFromText<YouProfileContentClass>(kYouProfileContentClassTexts, text);
}
std::string_view youProfileConsentText(YouProfileConsent consent) {
  return kYouProfileConsentTexts[static_cast<std::size_t>(consent)];
}
std::optional<YouProfileConsent> youProfileConsentFromText(std::string_view text) {
  return sourceRecordEnumFromText<YouProfileConsent>(kYouProfileConsentTexts, text);
}

}  // namespace orlune
