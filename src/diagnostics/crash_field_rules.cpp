#include "diagnostics/crash_field_rules.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "base/regex.h"

namespace orlune {

namespace {

struct CrashFieldPatterns {
  Regex version = Regex::literal(R"(^[0-9]{1,6}(\.[0-9]{1,6}){0,3}$)");
  // Matched against the whole text (\A … \z), not searched.
  Regex osVersion = Regex::literal(
      R"(\A(?:macOS |Mac OS X )?([0-9]{1,3})\.([0-9]{1,3})(?:\.([0-9]{1,3}))?(?: \([0-9A-Za-z]{1,12}\))?\z)");
  Regex exceptionCode = Regex::literal(R"(^0x[0-9a-f]{1,16}$)");
  Regex timestamp = Regex::literal(R"(^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$)");
  Regex image = Regex::literal(R"(^[A-Za-z0-9_][A-Za-z0-9_.+-]{0,99}$)");
};

const CrashFieldPatterns& crashFieldPatterns() {
  static const CrashFieldPatterns patterns;  // built once, thread-safely
  return patterns;
}

std::string_view spanText(std::string_view text, const Regex::Span& span) {
  return text.substr(span.begin, span.end - span.begin);
}

}  // namespace

bool isCrashVersionText(std::string_view text) { return crashFieldPatterns().version.contains(text); }

std::string validatedCrashVersion(const std::optional<std::string>& text) {
  if (!text || !isCrashVersionText(*text)) return std::string(kUnknownCrashValue);
  return *text;
}

std::string normalizedMacOSVersion(const std::optional<std::string>& text) {
  if (!text) return std::string(kUnknownCrashValue);
  const auto match = crashFieldPatterns().osVersion.firstMatch(*text);
  if (!match || !match->groups[0] || !match->groups[1]) {
    return std::string(kUnknownCrashValue);
  }
  std::string out(spanText(*text, *match->groups[0]));
  out += '.';
  out += spanText(*text, *match->groups[1]);
  out += '.';
  out += match->groups[2] ? std::string(spanText(*text, *match->groups[2])) : std::string("0");
  return out;
}

std::optional<std::string> normalizedExceptionCode(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto match = crashFieldPatterns().exceptionCode.firstMatch(*text);
  if (!match) return std::nullopt;
  // The digits after "0x": at most sixteen, so they fit 64 bits.
  std::uint64_t value = 0;
  for (std::size_t i = match->whole.begin + 2; i < match->whole.end; ++i) {
    const char c = (*text)[i];
    if (c >= '0' && c <= '9') {
      value = value * 16 + static_cast<std::uint64_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value = value * 16 + static_cast<std::uint64_t>(c - 'a' + 10);
    } else {
      break;  // a line end the pattern's "$" allows before the end
    }
  }
  char out[24];
  std::snprintf(out, sizeof out, "0x%llx", static_cast<unsigned long long>(value));
  return std::string(out);
}

std::string crashTimestamp(double epochMs) {
  if (!std::isfinite(epochMs)) return {};
  const double wholeSeconds = std::floor(epochMs / 1000.0);
  // Years 0 to 9999 only: anything outside cannot be written in the form.
  constexpr double kFirst = -62'167'219'200.0;  // 0000-01-01T00:00:00Z
  constexpr double kEnd = 253'402'300'800.0;    // 10000-01-01T00:00:00Z
  if (wholeSeconds < kFirst || wholeSeconds >= kEnd) return {};
  namespace chrono = std::chrono;
  const chrono::sys_seconds instant{chrono::seconds(static_cast<std::int64_t>(wholeSeconds))};
  const chrono::sys_days day = chrono::floor<chrono::days>(instant);
  const chrono::year_month_day date{day};
  const chrono::hh_mm_ss<chrono::seconds> time{instant - day};
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return out;
}

std::optional<std::string> validCrashTimestamp(const std::optional<std::string>& text) {
  if (!text || !crashFieldPatterns().timestamp.contains(*text)) return std::nullopt;
  return text;
}

std::optional<std::string> crashTimestampText(double epochMs) {
  return validCrashTimestamp(crashTimestamp(epochMs));
}

std::optional<std::int64_t> validExceptionType(std::optional<std::int64_t> value) {
  if (!value || *value < 0 || *value > 255) return std::nullopt;
  return value;
}

std::optional<std::int64_t> validCrashSignal(std::optional<std::int64_t> value) {
  if (!value || *value < 1 || *value > 64) return std::nullopt;
  return value;
}

std::string validatedCrashImage(const std::optional<std::string>& image) {
  if (!image || !crashFieldPatterns().image.contains(*image)) return std::string(kUnknownCrashValue);
  return *image;
}

}  // namespace orlune
