#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orlune {

// The Today narration as the panel draws it: typed spans in reading order.
// Names, durations and times stay typed so that the panel can link them and
// the validator can check them against the day's model.
struct TodayNarrationText {
  struct Span {
    // Declaration order is the order of the cases.
    enum class Case : std::uint8_t { text, stream, item, tool, duration, time };
    Case kind = Case::text;
    // stream: the stream id; item: the thing id; duration: milliseconds;
    // time: epoch milliseconds; 0 for text and tool.
    std::int64_t value = 0;
    // The shown text: the literal text, the stream name, the item title, the
    // tool name, or the duration or clock-time text.
    std::string text;

    bool operator==(const Span&) const = default;

    static Span literal(std::string text) { return {Case::text, 0, std::move(text)}; }
    static Span stream(std::int64_t id, std::string name) { return {Case::stream, id, std::move(name)}; }
    static Span item(std::int64_t thingID, std::string title) {
      return {Case::item, thingID, std::move(title)};
    }
    static Span tool(std::string name) { return {Case::tool, 0, std::move(name)}; }
    static Span duration(std::int64_t ms, std::string text) { return {Case::duration, ms, std::move(text)}; }
    static Span time(std::int64_t ms, std::string text) { return {Case::time, ms, std::move(text)}; }
  };

  std::vector<Span> spans;

  bool operator==(const TodayNarrationText&) const = default;

  // The shown texts of all spans, joined with no separator.
  static std::string plainText(const std::vector<Span>& spans);
  std::string plainText() const { return plainText(spans); }
};

}  // namespace orlune
