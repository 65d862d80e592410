#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "base/coded_error.h"
#include "diagnostics/crash_summary.h"

namespace orlune {

// Why a crash summary's JSON could not be read. Only the structure can
// fail: values that break a rule are repaired.
enum class CrashDecodingError {
  notAnObject,       // the summary or a frame is not a JSON object
  missingKey,        // "frames", or a frame's "image" or "offset"
  wrongType,         // a present key of the wrong JSON type
  offsetOutOfRange,  // a frame's offset above 2^48
};

class CrashDecodingFailure : public CodedError<CrashDecodingError> {
 public:
  CrashDecodingFailure(CrashDecodingError error, std::string key);
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

// The JSON object of a summary: all thirteen keys, absent values as null,
// keys in ascending order.
nlohmann::ordered_json encodeCrashSummary(const CrashSummary& summary);
// Compact text of encodeCrashSummary ("/" not escaped).
std::string crashSummaryJsonText(const CrashSummary& summary);

// Reads a summary and applies the field rules (crashedAt only validated).
// A missing key or null counts as absent, except "frames", which is
// required. Throws CrashDecodingFailure.
CrashSummary decodeCrashSummary(const nlohmann::ordered_json& value);
// Parses the text first (bounded depth and size); unreadable JSON throws
// CrashDecodingFailure(notAnObject).
CrashSummary decodeCrashSummaryText(std::string_view jsonText);

}  // namespace orlune
