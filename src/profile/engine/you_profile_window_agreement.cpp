#include "profile/engine/you_profile_window_agreement.h"

#include <array>

namespace orlune {
namespace {

constexpr std::array<std::string_view, 3> kYouProfileWindowAgreementTexts = {"held", "differed",
                                                                             "insufficient"};

}  // namespace

std::string_view youProfileWindowAgreementText(YouProfileWindowAgreement agreement) {
  return kYouProfileWindowAgreementTexts[static_cast<std::size_t>(agreement)];
}

std::optional<YouProfileWindowAgreement> youProfileWindowAgreementFromText(std::string_view text) {
  for (std::size_t index = 0; index < kYouProfileWindowAgreementTexts.size(); ++index) {
    if (kYouProfileWindowAgreementTexts[index] == text) return static_cast<YouProfileWindowAgreement>(index);
  }
  return std::nullopt;
}

}  // namespace orlune
