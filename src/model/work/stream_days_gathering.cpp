#include "model/work/stream_days_gathering.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "base/calendar.h"
#include "model/work/work_roster_history.h"

namespace orlune {

StreamDaysGathering::StreamDaysGathering(const Calendar& calendar) : resolver_(calendar) {}

void StreamDaysGathering::add(std::int64_t stream, std::optional<std::string_view> storedDay,
                              std::int64_t start) {
  const std::string_view day = storedDay ? *storedDay : std::string_view(resolver_.keyOf(start));
  if (last_ == nullptr || lastID_ != stream) {
    last_ = &streams_[stream];
    lastID_ = stream;
  }
  last_->add(day);
}

void StreamDaysGathering::absorb(StreamDaysGathering& other) {
  for (auto& [stream, days] : other.streams_) {
    auto [at, added] = streams_.try_emplace(stream);
    if (added) {
      at->second = std::move(days);
      continue;
    }
    std::vector<std::string> mine = at->second.take();
    std::vector<std::string> theirs = days.take();
    std::vector<std::string> merged;
    merged.reserve(mine.size() + theirs.size());
    std::set_union(std::make_move_iterator(mine.begin()), std::make_move_iterator(mine.end()),
                   std::make_move_iterator(theirs.begin()), std::make_move_iterator(theirs.end()),
                   std::back_inserter(merged));
    AscendingDayKeys keys;
    for (const std::string& day : merged) keys.add(day);
    at->second = std::move(keys);
  }
  other.streams_.clear();
  other.last_ = nullptr;
  last_ = nullptr;
}

void StreamDaysGathering::moveInto(WorkRosterHistory& history) {
  for (auto& [stream, days] : streams_) {
    if (days.empty()) continue;
    history.firstDayByStream.emplace(stream, days.days().front());
    history.daysByStream.emplace(stream, days.take());
  }
  streams_.clear();
  last_ = nullptr;
}

}  // namespace orlune
