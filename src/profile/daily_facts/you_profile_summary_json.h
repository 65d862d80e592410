#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "profile/daily_facts/you_profile_analytics.h"

namespace orlune::YouProfileAnalytics {

// The stored JSON form of each summary: an object keyed by the field names,
// keys in sorted order, no white space, an absent optional member left out.
//
// Decoding is strict: every required key must be there and hold an integer
// (a fraction or a Boolean is refused); the empty object "{}" that a reset
// row holds is therefore no summary. Failures throw SummaryDecodingError.
class SummaryDecodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string encodeSummary(const ModeSummary& summary);
std::string encodeSummary(const StreamSummary& summary);
std::string encodeSummary(const FocusSummary& summary);
std::string encodeSummary(const MeetingPlacementSummary& summary);
std::string encodeSummary(const RecoverySummary& summary);
std::string encodeSummary(const BrowserFragmentationSummary& summary);
std::string encodeSummary(const ResearchCreationSummary& summary);
std::string encodeSummary(const OffScheduleSummary& summary);

ModeSummary decodeModeSummary(std::string_view json);
StreamSummary decodeStreamSummary(std::string_view json);
FocusSummary decodeFocusSummary(std::string_view json);
MeetingPlacementSummary decodeMeetingPlacementSummary(std::string_view json);
RecoverySummary decodeRecoverySummary(std::string_view json);
BrowserFragmentationSummary decodeBrowserFragmentationSummary(std::string_view json);
ResearchCreationSummary decodeResearchCreationSummary(std::string_view json);
OffScheduleSummary decodeOffScheduleSummary(std::string_view json);

// True for focus JSON that would decode but for its half-hour list, a list of
// integers that does not hold exactly 48 of them: a damaged summary rather
// than an unreadable one. Never throws.
bool isFocusSummaryOfWrongLength(std::string_view json);

}  // namespace orlune::YouProfileAnalytics
