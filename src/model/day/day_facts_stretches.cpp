#include <algorithm>
#include <map>

#include "model/day/day_facts.h"

namespace orlune {

namespace {

constexpr std::int64_t kWorkRunGapMs = 300'000;
constexpr std::int64_t kStretchMinimumMs = 900'000;
constexpr double kStretchDominance = 0.75;

bool pieceInsideMeeting(const DayFacts::Piece& piece, const std::vector<DaySnapshot::Meeting>& meetings) {
  return std::any_of(meetings.begin(), meetings.end(), [&](const DaySnapshot::Meeting& meeting) {
    return meeting.start <= piece.start && piece.end <= meeting.end;
  });
}

bool meetingStartsBetween(std::int64_t from, std::int64_t before,
                          const std::vector<DaySnapshot::Meeting>& meetings) {
  return std::any_of(meetings.begin(), meetings.end(), [&](const DaySnapshot::Meeting& meeting) {
    return meeting.start >= from && meeting.start < before;
  });
}

}  // namespace

std::vector<DayFacts::WorkRun> DayFacts::workRuns(const std::vector<Piece>& pieces,
                                                  const std::vector<DaySnapshot::Meeting>& meetings) {
  std::vector<WorkRun> runs;
  bool open = false;
  std::size_t runStart = 0;
  std::int64_t previousEnd = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    if (pieceInsideMeeting(piece, meetings)) {
      if (open) runs.push_back({runStart, i});
      open = false;
    } else if (!open) {
      open = true;
      runStart = i;
    } else if (static_cast<__int128>(piece.start) - previousEnd > kWorkRunGapMs ||
               meetingStartsBetween(previousEnd, piece.start, meetings)) {
      runs.push_back({runStart, i});
      runStart = i;
    }
    previousEnd = piece.end;
  }
  if (open) runs.push_back({runStart, pieces.size()});
  return runs;
}

std::vector<DayFacts::Stretch> DayFacts::stretchesOf(const std::vector<Piece>& pieces,
                                                     const std::vector<DaySnapshot::Meeting>& meetings) {
  std::map<WorkKey, Stretch> best;
  for (const WorkRun& run : workRuns(pieces, meetings)) {
    for (std::size_t i = run.first; i < run.last; ++i) {
      const WorkKey key = pieces[i].key;
      if (!key.isStreamOrItem()) continue;
      const std::int64_t spanStart = pieces[i].start;
      std::int64_t active = 0;
      std::int64_t keyed = 0;
      std::optional<Stretch> candidate;
      for (std::size_t j = i; j < run.last; ++j) {
        const Piece& piece = pieces[j];
        const std::int64_t length = piece.end - piece.start;
        active += length;
        if (piece.key != key) continue;
        keyed += length;
        if (piece.end - spanStart >= kStretchMinimumMs &&
            kStretchDominance * static_cast<double>(active) <= static_cast<double>(keyed)) {
          candidate = Stretch{key, spanStart, piece.end, active, keyed};
        }
      }
      if (!candidate) continue;
      auto [entry, inserted] = best.try_emplace(key, *candidate);
      if (inserted) continue;
      const std::int64_t candidateLength = candidate->end - candidate->start;
      const std::int64_t entryLength = entry->second.end - entry->second.start;
      if (candidateLength > entryLength ||
          (candidateLength == entryLength && candidate->start < entry->second.start)) {
        entry->second = *candidate;
      }
    }
  }

  std::vector<Stretch> out;
  out.reserve(best.size());
  for (auto& [key, stretch] : best) out.push_back(stretch);
  std::sort(out.begin(), out.end(), [](const Stretch& a, const Stretch& b) {
    const std::int64_t lengthA = a.end - a.start;
    const std::int64_t lengthB = b.end - b.start;
    if (lengthA != lengthB) return lengthA > lengthB;
    if (a.start != b.start) return a.start < b.start;
    return a.key < b.key;
  });
  return out;
}

}  // namespace orlune
