#include "model/streams/pin_kind.h"

#include <array>

namespace orlune {

namespace {

constexpr std::array<std::string_view, 9> kPinKindRawValues = {
    "rename",       "merge",          "split",        "summary", "designation",
    "deepWorkGoal", "meetingCapGoal", "holdOverride", "unlink",
};

}  // namespace

std::string_view pinKindRawValue(PinKind kind) { return kPinKindRawValues[static_cast<std::size_t>(kind)]; }

std::optional<PinKind> pinKindFromRawValue(std::string_view raw) {
  for (std::size_t i = 0; i < kPinKindRawValues.size(); ++i) {
    if (kPinKindRawValues[i] == raw) return static_cast<PinKind>(i);
  }
  return std::nullopt;
}

}  // namespace orlune
