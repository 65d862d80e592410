#include <algorithm>
#include <memory>

#include "base/clock_text.h"
#include "base/integer_text.h"
#include "database/days/duration_labels.h"
#include "model/today/today_narration_realizer.h"

namespace orlune {

std::string TodayNarrationText::plainText(const std::vector<Span>& spans) {
  std::size_t size = 0;
  for (const Span& span : spans) size += span.text.size();
  std::string out;
  out.reserve(size);
  for (const Span& span : spans) out += span.text;
  return out;
}

namespace TodayNarrationRealizer {

namespace {

constexpr std::string_view kSlotOpen = "\xEE\x80\x80";   // U+E000
constexpr std::string_view kSlotClose = "\xEE\x80\x81";  // U+E001

void appendNarrationSpan(Spans& out, Span span) {
  if (span.kind == Span::Case::text && !out.empty() && out.back().kind == Span::Case::text) {
    out.back().text += span.text;
    return;
  }
  out.push_back(std::move(span));
}

void appendNarrationLiteral(Spans& out, std::string_view text) {
  if (text.empty()) return;
  if (!out.empty() && out.back().kind == Span::Case::text) {
    out.back().text.append(text);
    return;
  }
  out.push_back(Span::literal(std::string(text)));
}

}  // namespace

const Localizer& Style::strings() const {
  static const Localizer kEnglishNarration;
  return localizer ? *localizer : kEnglishNarration;
}

std::string slotMarker(int n) {
  std::string marker(kSlotOpen);
  marker += std::to_string(n);
  marker += kSlotClose;
  return marker;
}

Spans fill(std::string_view localized, const std::vector<Spans>& values) {
  Spans out;
  std::size_t position = 0;
  while (position < localized.size()) {
    const std::size_t open = localized.find(kSlotOpen, position);
    if (open == std::string_view::npos) {
      appendNarrationLiteral(out, localized.substr(position));
      break;
    }
    const std::size_t digits = open + kSlotOpen.size();
    const std::size_t close = localized.find(kSlotClose, digits);
    if (close == std::string_view::npos) {
      appendNarrationLiteral(out, localized.substr(position));
      break;
    }
    const auto slot = parsePlatformInteger(localized.substr(digits, close - digits));
    if (!slot || *slot < 0 || *slot >= static_cast<std::int64_t>(values.size())) {
      appendNarrationLiteral(out, localized.substr(position));
      break;
    }
    appendNarrationLiteral(out, localized.substr(position, open - position));
    for (const Span& span : values[static_cast<std::size_t>(*slot)]) appendNarrationSpan(out, span);
    position = close + kSlotClose.size();
  }
  return out;
}

Spans localize(const TodayNarrationString& entry, const std::vector<Spans>& values,
               const Localizer& localizer, const std::vector<std::int64_t>& integers) {
  std::vector<FormatArgument> arguments;
  arguments.reserve(entry.arguments.size());
  std::size_t nextInteger = 0;
  for (const char argument : entry.arguments) {
    if (argument == '#') {
      arguments.emplace_back(nextInteger < integers.size() ? integers[nextInteger] : std::int64_t{0});
      ++nextInteger;
    } else {
      arguments.emplace_back(slotMarker(argument - '0'));
    }
  }
  if (arguments.empty()) return fill(localizer.text(entry.text), values);
  return fill(localizer.format(entry.text, arguments), values);
}

int hour(std::int64_t ms, const Style& style) { return style.timeZone.components(ms).hour; }

std::string timeText(std::int64_t ms, const Style& style) {
  return clockTimeText(ms, style.timeZone, style.locale);
}

Span durationSpan(std::int64_t ms, const Style& style) {
  return Span::duration(ms, compactDuration(ms, style.strings()));
}

Span timeSpan(std::int64_t ms, const Style& style) { return Span::time(ms, timeText(ms, style)); }

Names names(const DaySnapshot& snapshot, std::map<std::int64_t, std::string> streams,
            std::set<std::int64_t> compositeStreams) {
  std::map<std::pair<std::int64_t, std::string>, std::int64_t> totals;
  for (const auto& segment : snapshot.segments) {
    if (!segment.thingID || !segment.title) continue;
    totals[{*segment.thingID, *segment.title}] += std::max<std::int64_t>(0, segment.end - segment.start);
  }
  Names out;
  out.streams = std::move(streams);
  out.compositeStreams = std::move(compositeStreams);
  // Titles of one thing arrive in string order, so a later title replaces the
  // held one only with a strictly larger total.
  std::int64_t heldThing = 0;
  std::int64_t heldMs = -1;
  for (const auto& [key, ms] : totals) {
    if (key.first != heldThing || heldMs < 0) {
      heldThing = key.first;
      heldMs = ms;
      out.items[key.first] = key.second;
    } else if (ms > heldMs) {
      heldMs = ms;
      out.items[key.first] = key.second;
    }
  }
  return out;
}

std::pair<std::map<std::int64_t, std::string>, std::set<std::int64_t>> streamNames(
    const std::vector<StreamSummary>& streams) {
  std::pair<std::map<std::int64_t, std::string>, std::set<std::int64_t>> out;
  for (const auto& stream : streams) {
    out.first[stream.id] = stream.name;
    if (!stream.namedByUser && stream.nameRung == StreamNameRung::composite) out.second.insert(stream.id);
  }
  return out;
}

Words words(std::int64_t now, int epoch, const Style& style) {
  return Words{hour(now, style) < 12, epoch, style, now};
}

}  // namespace TodayNarrationRealizer
}  // namespace orlune
