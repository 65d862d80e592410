#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/integer_text.h"
#include "model/day/summary_segment.h"

namespace orlune {

// A localised sentence whose values keep their own form wherever a
// translation moves them. Each value is registered and stands in the
// sentence as a marker (U+E000, its position in decimal, U+E001); the
// localised text is then cut at the markers and the values put back.
// Only the localised sentence is cut: values are never read for markers.
template <class Value>
class LocalizedTemplate {
 public:
  struct Text {
    std::string text;
    bool operator==(const Text&) const = default;
  };
  // A run of the sentence between markers, or a value that stood there.
  using Piece = std::variant<Text, Value>;

  static constexpr std::string_view kMarkerOpen = "\xEE\x80\x80";   // U+E000
  static constexpr std::string_view kMarkerClose = "\xEE\x80\x81";  // U+E001

  // Registers the value (again when it was registered before) and returns
  // its marker.
  std::string placeholder(Value value) {
    std::string marker(kMarkerOpen);
    marker += std::to_string(values_.size());
    marker += kMarkerClose;
    values_.push_back(std::move(value));
    return marker;
  }

  const std::vector<Value>& values() const { return values_; }

  // The sentence cut at its markers. A marker whose position is not a
  // registered value is kept as text (only its U+E000 is cut off, the rest
  // runs on as text). Never produces an empty text piece.
  std::vector<Piece> pieces(std::string_view localized) const {
    std::vector<Piece> result;
    std::size_t position = 0;
    while (position < localized.size()) {
      const std::size_t open = localized.find(kMarkerOpen, position);
      if (open == std::string_view::npos) {
        result.push_back(Text{std::string(localized.substr(position))});
        break;
      }
      if (open > position) result.push_back(Text{std::string(localized.substr(position, open - position))});
      const std::size_t digitsStart = open + kMarkerOpen.size();
      const std::size_t close = localized.find(kMarkerClose, digitsStart);
      if (close != std::string_view::npos && close > digitsStart) {
        const auto index = parsePlatformInteger(localized.substr(digitsStart, close - digitsStart));
        if (index && *index >= 0 && static_cast<std::uint64_t>(*index) < values_.size()) {
          result.push_back(values_[static_cast<std::size_t>(*index)]);
          position = close + kMarkerClose.size();
          continue;
        }
      }
      result.push_back(Text{std::string(kMarkerOpen)});
      position = digitsStart;
    }
    return result;
  }

  // For segment-list values: the pieces flattened in order; a text piece is
  // one plain segment, a value gives its segments (none when empty).
  SummarySegments segments(std::string_view localized) const requires std::is_same_v<Value, SummarySegments> {
    SummarySegments out;
    for (auto& piece : pieces(localized)) {
      if (auto* text = std::get_if<Text>(&piece)) {
        out.push_back(SummarySegment::plain(std::move(text->text)));
      } else {
        auto& value = std::get<Value>(piece);
        out.insert(out.end(), std::make_move_iterator(value.begin()), std::make_move_iterator(value.end()));
      }
    }
    return out;
  }

  // For text values: the pieces joined into one text.
  std::string text(std::string_view localized) const requires std::is_same_v<Value, std::string> {
    std::string out;
    for (const auto& piece : pieces(localized)) {
      if (const auto* text = std::get_if<Text>(&piece)) {
        out += text->text;
      } else {
        out += std::get<Value>(piece);
      }
    }
    return out;
  }

 private:
  std::vector<Value> values_;
};

using SegmentTemplate = LocalizedTemplate<SummarySegments>;

}  // namespace orlune
