#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// Whether the last two weeks agree with a recurring claim. Text values equal
// the case names.
enum class YouProfileWindowAgreement { held, differed, insufficient };

std::string_view youProfileWindowAgreementText(YouProfileWindowAgreement agreement);
// Case-sensitive; unknown text gives nullopt.
std::optional<YouProfileWindowAgreement> youProfileWindowAgreementFromText(std::string_view text);

}  // namespace orlune
