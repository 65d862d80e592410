#include "model/work/clock_hour_splitter.h"

#include <algorithm>
#include <limits>

namespace orlune {

namespace {

constexpr std::int64_t kSplitterHourMs = 3'600'000;
constexpr std::int64_t kSplitterDayMs = 86'400'000;

}  // namespace

ClockHourSplitter::ClockHourSplitter(std::vector<CivilTimeEra> eras, Calendar calendar)
    : eras_(std::move(eras)), calendar_(std::move(calendar)) {
  std::stable_sort(eras_.begin(), eras_.end(),
                   [](const CivilTimeEra& a, const CivilTimeEra& b) { return a.fromTs < b.fromTs; });
  zones_.reserve(eras_.size());
  for (const CivilTimeEra& era : eras_) {
    zones_.push_back(EraZone{era.fromTs, Calendar::inZone(era.zoneID).value_or(calendar_)});
  }
}

std::size_t ClockHourSplitter::eraAt(std::int64_t t) const {
  const auto next =
      std::upper_bound(zones_.begin(), zones_.end(), t,
                       [](std::int64_t value, const EraZone& zone) { return value < zone.fromTs; });
  return next == zones_.begin() ? 0 : static_cast<std::size_t>(next - zones_.begin()) - 1;
}

std::int64_t ClockHourSplitter::split(std::int64_t from, std::int64_t to,
                                      const std::function<void(int, std::int64_t)>& add) {
  std::int64_t t = from;
  int pieces = 0;
  while (t < to) {
    if (pieces++ >= kMaxPieces) return to - t;
    std::int64_t pieceEnd = to;
    std::size_t zone = zones_.size();  // the calendar's own zone
    if (!zones_.empty()) {
      zone = eraAt(t);
      const auto boundary =
          std::upper_bound(zones_.begin(), zones_.end(), t,
                           [](std::int64_t value, const EraZone& z) { return value < z.fromTs; });
      if (boundary != zones_.end()) pieceEnd = std::min(pieceEnd, boundary->fromTs);
    }
    const Calendar& calendar = zone < zones_.size() ? zones_[zone].calendar : calendar_;
    if (!cachedSpan_ || cachedZone_ != zone || t < cachedSpan_->start || t >= cachedSpan_->end) {
      cachedSpan_ = calendar.offsetSpan(t);
      cachedZone_ = zone;
    }
    pieceEnd = std::min(pieceEnd, cachedSpan_->end);
    // Local time of t in 128 bits: no instant overflows.
    const __int128 local = static_cast<__int128>(t) + cachedSpan_->offsetMs;
    const auto intoHour =
        static_cast<std::int64_t>(((local % kSplitterHourMs) + kSplitterHourMs) % kSplitterHourMs);
    const auto intoDay =
        static_cast<std::int64_t>(((local % kSplitterDayMs) + kSplitterDayMs) % kSplitterDayMs);
    const int hour = static_cast<int>(intoDay / kSplitterHourMs);
    const __int128 hourEnd = static_cast<__int128>(t) - intoHour + kSplitterHourMs;
    if (hourEnd < pieceEnd) pieceEnd = static_cast<std::int64_t>(hourEnd);
    if (pieceEnd <= t) return to - t;
    add(hour, pieceEnd - t);
    t = pieceEnd;
  }
  return 0;
}

}  // namespace orlune
