#include "diagnostics/crash_summary_json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "diagnostics/crash_field_rules.h"
#include "diagnostics/crash_text_scrub.h"

namespace orlune {

namespace {

using nlohmann::ordered_json;

const char* crashDecodingDescription(CrashDecodingError error) {
  switch (error) {
    case CrashDecodingError::notAnObject:
      return "crash summary is not a JSON object";
    case CrashDecodingError::missingKey:
      return "crash summary lacks a required key";
    case CrashDecodingError::wrongType:
      return "crash summary holds a value of the wrong type";
    case CrashDecodingError::offsetOutOfRange:
      break;
  }
  return "Offset out of range";
}

ordered_json optionalText(const std::optional<std::string>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

ordered_json optionalInteger(const std::optional<std::int64_t>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

// The member, or null when it is missing.
const ordered_json* crashMember(const ordered_json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

std::optional<std::string> crashTextMember(const ordered_json& object, const char* key) {
  const ordered_json* member = crashMember(object, key);
  if (!member) return std::nullopt;
  if (!member->is_string()) throw CrashDecodingFailure(CrashDecodingError::wrongType, key);
  return member->get<std::string>();
}

// A whole number that fits 64 signed bits; a fraction or anything else is
// the wrong type.
std::int64_t crashWholeNumber(const ordered_json& value, const char* key) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(u);
    }
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
      return static_cast<std::int64_t>(d);
    }
  }
  throw CrashDecodingFailure(CrashDecodingError::wrongType, key);
}

std::optional<std::int64_t> crashIntegerMember(const ordered_json& object, const char* key) {
  const ordered_json* member = crashMember(object, key);
  if (!member) return std::nullopt;
  return crashWholeNumber(*member, key);
}

CrashSummary::Frame decodeCrashFrame(const ordered_json& value) {
  if (!value.is_object()) throw CrashDecodingFailure(CrashDecodingError::notAnObject, "frames");
  const auto image = value.find("image");
  const auto offset = value.find("offset");
  if (image == value.end()) throw CrashDecodingFailure(CrashDecodingError::missingKey, "image");
  if (offset == value.end()) throw CrashDecodingFailure(CrashDecodingError::missingKey, "offset");
  if (!image->is_string()) throw CrashDecodingFailure(CrashDecodingError::wrongType, "image");
  std::uint64_t number = 0;
  if (offset->is_number_unsigned()) {
    number = offset->get<std::uint64_t>();
  } else {
    const std::int64_t signedNumber = crashWholeNumber(*offset, "offset");
    if (signedNumber < 0) throw CrashDecodingFailure(CrashDecodingError::wrongType, "offset");
    number = static_cast<std::uint64_t>(signedNumber);
  }
  if (number > kMaxCrashFrameOffset)
    throw CrashDecodingFailure(CrashDecodingError::offsetOutOfRange, "offset");
  return CrashSummary::Frame{validatedCrashImage(image->get<std::string>()), number};
}

}  // namespace

CrashDecodingFailure::CrashDecodingFailure(CrashDecodingError error, std::string key)
    : CodedError(error, crashDecodingDescription(error)), key_(std::move(key)) {}

ordered_json encodeCrashSummary(const CrashSummary& summary) {
  ordered_json frames = ordered_json::array();
  for (const CrashSummary::Frame& frame : summary.frames) {
    ordered_json object = ordered_json::object();
    object["image"] = frame.image;
    object["offset"] = frame.offset;
    frames.push_back(std::move(object));
  }
  // Keys in ascending order.
  ordered_json out = ordered_json::object();
  out["appBuild"] = summary.appBuild;
  out["appVersion"] = summary.appVersion;
  out["architecture"] = std::string(rawText(summary.architecture));
  out["crashedAt"] = optionalText(summary.crashedAt);
  out["exceptionCode"] = optionalText(summary.exceptionCode);
  out["exceptionMessage"] = optionalText(summary.exceptionMessage);
  out["exceptionType"] = optionalInteger(summary.exceptionType);
  out["frames"] = std::move(frames);
  out["macOSVersion"] = summary.macOSVersion;
  out["queueName"] = optionalText(summary.queueName);
  out["signal"] = optionalInteger(summary.signal);
  out["terminationReason"] = optionalText(summary.terminationReason);
  out["threadName"] = optionalText(summary.threadName);
  return out;
}

std::string crashSummaryJsonText(const CrashSummary& summary) {
  return dumpCompact(encodeCrashSummary(summary));
}

CrashSummary decodeCrashSummary(const ordered_json& value) {
  if (!value.is_object()) throw CrashDecodingFailure(CrashDecodingError::notAnObject, "");
  const auto frames = value.find("frames");
  if (frames == value.end()) throw CrashDecodingFailure(CrashDecodingError::missingKey, "frames");
  if (!frames->is_array()) throw CrashDecodingFailure(CrashDecodingError::wrongType, "frames");

  CrashSummary out;
  out.appVersion = validatedCrashVersion(crashTextMember(value, "appVersion"));
  out.appBuild = validatedCrashVersion(crashTextMember(value, "appBuild"));
  out.macOSVersion = normalizedMacOSVersion(crashTextMember(value, "macOSVersion"));
  const auto architecture = crashTextMember(value, "architecture");
  out.architecture =
      architectureFromRawText(architecture ? std::optional<std::string_view>(*architecture) : std::nullopt);
  out.exceptionType = validExceptionType(crashIntegerMember(value, "exceptionType"));
  out.exceptionCode = normalizedExceptionCode(crashTextMember(value, "exceptionCode"));
  out.signal = validCrashSignal(crashIntegerMember(value, "signal"));
  out.crashedAt = validCrashTimestamp(crashTextMember(value, "crashedAt"));
  out.exceptionMessage = scrubCrashText(crashTextMember(value, "exceptionMessage"), kCrashMessageLimit);
  out.terminationReason =
      scrubCrashText(crashTextMember(value, "terminationReason"), kCrashTerminationReasonLimit);
  out.threadName = scrubCrashText(crashTextMember(value, "threadName"), kCrashThreadNameLimit);
  out.queueName = scrubCrashText(crashTextMember(value, "queueName"), kCrashQueueNameLimit);
  for (const ordered_json& frame : *frames) {
    CrashSummary::Frame decoded = decodeCrashFrame(frame);
    // Every frame is read (a fault anywhere fails the whole summary); the
    // first 64 are kept.
    if (out.frames.size() < CrashSummary::kMaxFrames) out.frames.push_back(std::move(decoded));
  }
  return out;
}

CrashSummary decodeCrashSummaryText(std::string_view jsonText) {
  const auto value = parseJson(jsonText);
  if (!value) throw CrashDecodingFailure(CrashDecodingError::notAnObject, "");
  return decodeCrashSummary(*value);
}

}  // namespace orlune
