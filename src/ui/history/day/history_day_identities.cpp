#include "ui/history/day/history_day_identities.h"

namespace orlune {

namespace {

std::size_t combineIdentityHash(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

std::string historyStretchKey(std::int64_t streamID, std::int64_t start) {
  std::string key = std::to_string(streamID);
  key += ':';
  key += std::to_string(start);
  return key;
}

std::string HistoryStretchIdentity::id() const { return historyStretchKey(streamID, start); }

HistoryDayDetailIdentity HistoryDayDetailAnchor::detail() const {
  return kind == Kind::day ? HistoryDayDetailIdentity::day() : HistoryDayDetailIdentity::ofStretch(stretch);
}

const HistoryStretchIdentity* HistoryDayFocus::stretchOf() const {
  switch (kind) {
    case Kind::source:
    case Kind::tail:
    case Kind::companion:
      return &stretch;
    case Kind::day:
    case Kind::detailClose:
      break;
  }
  return nullptr;
}

}  // namespace orlune

std::size_t std::hash<orlune::HistoryStretchIdentity>::operator()(
    const orlune::HistoryStretchIdentity& identity) const noexcept {
  return orlune::combineIdentityHash(std::hash<std::int64_t>{}(identity.streamID),
                                     std::hash<std::int64_t>{}(identity.start));
}

std::size_t std::hash<orlune::HistoryDayDetailIdentity>::operator()(
    const orlune::HistoryDayDetailIdentity& identity) const noexcept {
  return orlune::combineIdentityHash(static_cast<std::size_t>(identity.kind),
                                     std::hash<orlune::HistoryStretchIdentity>{}(identity.stretch));
}

std::size_t std::hash<orlune::HistoryDayDetailAnchor>::operator()(
    const orlune::HistoryDayDetailAnchor& anchor) const noexcept {
  return orlune::combineIdentityHash(static_cast<std::size_t>(anchor.kind),
                                     std::hash<orlune::HistoryStretchIdentity>{}(anchor.stretch));
}

std::size_t std::hash<orlune::HistoryDayFocus>::operator()(
    const orlune::HistoryDayFocus& focus) const noexcept {
  const std::size_t seed = orlune::combineIdentityHash(
      static_cast<std::size_t>(focus.kind), std::hash<orlune::HistoryStretchIdentity>{}(focus.stretch));
  return orlune::combineIdentityHash(seed, std::hash<orlune::HistoryDayDetailIdentity>{}(focus.closing));
}
