#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// Which rung of the automatic naming gave a stream its name, stored in
// `streams.name_rung` by its raw value.
enum class StreamNameRung { anchor, token, composite };

constexpr std::string_view streamNameRungRawValue(StreamNameRung rung) {
  switch (rung) {
    case StreamNameRung::anchor:
      return "anchor";
    case StreamNameRung::token:
      return "token";
    case StreamNameRung::composite:
      return "composite";
  }
  return {};
}

// Exact text match; none for any other text.
constexpr std::optional<StreamNameRung> streamNameRungFromRawValue(std::string_view raw) {
  for (auto rung : {StreamNameRung::anchor, StreamNameRung::token, StreamNameRung::composite}) {
    if (streamNameRungRawValue(rung) == raw) return rung;
  }
  return std::nullopt;
}

}  // namespace orlune
