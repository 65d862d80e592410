#include "database/legacy_block_conformance.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "things/url_sanitizer.h"

namespace orlune {
namespace {

constexpr std::int64_t kLegacyShortestBlockMs = 1'000;

struct LegacyLinkChange {
  std::int64_t id = 0;
  std::optional<std::string> url;
  std::optional<std::string> windowTitle;
  std::optional<std::string> entity;
};

// An imported block as the walk placed it.
struct LegacyPlacement {
  std::int64_t id = 0;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t originalStart = 0;
  std::int64_t originalEnd = 0;
  bool kept = true;
};

bool legacyLastsASecond(std::int64_t start, std::int64_t end) {
  if (end < start) return false;
  return static_cast<std::uint64_t>(end) - static_cast<std::uint64_t>(start) >= kLegacyShortestBlockMs;
}

std::int64_t cleanImportedLinks(Connection& connection, std::int64_t firstImportedID) {
  std::vector<LegacyLinkChange> changes;
  connection.forEach(
      "SELECT id, url, window_title, entity FROM blocks WHERE id >= ? "
      "AND (url IS NOT NULL OR window_title IS NOT NULL OR entity IS NOT NULL)",
      sqlArguments(firstImportedID), [&](const Row& row) {
        LegacyLinkChange change{row.int64("id"), row.optionalText("url"), row.optionalText("window_title"),
                                row.optionalText("entity")};
        bool changed = false;
        if (change.url) {
          auto cleaned = sanitizedURL(*change.url);
          changed |= cleaned != change.url;
          change.url = std::move(cleaned);
        }
        for (auto* text : {&change.windowTitle, &change.entity}) {
          if (!*text) continue;
          auto cleaned = sanitizeURLsInText(**text);
          changed |= cleaned != **text;
          *text = std::move(cleaned);
        }
        if (changed) changes.push_back(std::move(change));
      });
  for (const auto& change : changes) {
    connection.run("UPDATE blocks SET url = ?, window_title = ?, entity = ? WHERE id = ?",
                   sqlArguments(change.url, change.windowTitle, change.entity, change.id));
  }
  return static_cast<std::int64_t>(changes.size());
}

}  // namespace

LegacyBlockConformance conformImportedBlocks(Connection& connection, std::int64_t firstImportedID,
                                             const Calendar& calendar) {
  LegacyBlockConformance out;
  out.cleaned = cleanImportedLinks(connection, firstImportedID);

  // Kept imported blocks whose end may still reach past the start of a
  // block already here that the walk has not met yet; sorted, and no two
  // overlap. Finished placements that changed wait in `changed`.
  std::deque<LegacyPlacement> open;
  std::vector<LegacyPlacement> changed;
  std::optional<std::int64_t> existingEnd;
  auto finish = [&](const LegacyPlacement& placement) {
    if (!placement.kept || placement.start != placement.originalStart ||
        placement.end != placement.originalEnd) {
      changed.push_back(placement);
    }
  };

  connection.forEach(
      "SELECT id, start_ts, end_ts, day FROM blocks ORDER BY start_ts ASC, id ASC", {}, [&](const Row& row) {
        const std::int64_t id = row.int64("id");
        const std::int64_t start = row.int64("start_ts");
        const std::int64_t end = std::max(row.int64("end_ts"), start);
        // Nothing met from here on starts before `start`.
        while (!open.empty() && open.front().end <= start) {
          finish(open.front());
          open.pop_front();
        }
        if (id < firstImportedID) {
          // A block already here keeps its place: imported ones give way.
          for (auto& placement : open) {
            if (placement.start >= start) {
              placement.kept = false;
            } else {
              placement.end = std::min(placement.end, start);
              placement.kept = legacyLastsASecond(placement.start, placement.end);
            }
            finish(placement);
          }
          open.clear();
          existingEnd = existingEnd ? std::max(*existingEnd, end) : end;
          return;
        }
        out.touchedDays.insert(row.text("day"));
        std::int64_t placedStart = start;
        if (existingEnd) placedStart = std::max(placedStart, *existingEnd);
        if (!open.empty()) placedStart = std::max(placedStart, open.back().end);
        LegacyPlacement placement{id, placedStart, end, start, end, legacyLastsASecond(placedStart, end)};
        if (placement.kept) {
          open.push_back(placement);
        } else {
          finish(placement);
        }
      });
  for (const auto& placement : open) finish(placement);

  for (const auto& placement : changed) {
    if (!placement.kept) {
      connection.run("DELETE FROM blocks WHERE id = ?", sqlArguments(placement.id));
      ++out.dropped;
      continue;
    }
    if (placement.start != placement.originalStart) {
      std::string day = dayKey(placement.start, calendar);
      connection.run("UPDATE blocks SET start_ts = ?, end_ts = ?, day = ? WHERE id = ?",
                     sqlArguments(placement.start, placement.end, day, placement.id));
      out.touchedDays.insert(std::move(day));
      ++out.moved;
    } else {
      connection.run("UPDATE blocks SET end_ts = ? WHERE id = ?", sqlArguments(placement.end, placement.id));
    }
    if (placement.end != placement.originalEnd) ++out.cut;
  }
  return out;
}

}  // namespace orlune
