#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/day/day_facts.h"
#include "model/day/day_snapshot.h"
#include "model/today/today_narration.h"

namespace orlune {

// The piece of work the Today panel offers to pick back up: a stream or item
// worked on with focus, interrupted, not returned to, with something to
// reopen.
struct TodayPickBackUp {
  // What broke the focus.
  struct Interruption {
    enum class Case : std::uint8_t { meeting, idle, otherWork };
    Case kind = Case::meeting;
    std::int64_t start = 0;                            // meeting: when it began
    std::int64_t ms = 0;                               // idle: how long nothing happened
    DayFacts::WorkKey key;                             // otherWork: the key that took most of the time
    std::optional<TodayNarration::ToolDuration> tool;  // otherWork: its most used tool
    bool operator==(const Interruption&) const = default;

    static Interruption meeting(std::int64_t start) { return {Case::meeting, start, 0, {}, {}}; }
    static Interruption idle(std::int64_t ms) { return {Case::idle, 0, ms, {}, {}}; }
    static Interruption otherWork(DayFacts::WorkKey key, std::optional<TodayNarration::ToolDuration> tool) {
      return {Case::otherWork, 0, 0, key, std::move(tool)};
    }
  };

  struct Rejection {
    enum class Reason : std::uint8_t {
      sessionEnded,
      focusTooShort,
      noInterruption,
      resumed,
      tooRecent,
      tooOld,
      noOpenableResource,
      outranked
    };
    DayFacts::WorkKey key;
    Reason reason = Reason::sessionEnded;
    bool operator==(const Rejection&) const = default;
  };

  struct Detection;

  DayFacts::WorkKey key;
  std::string title;  // of the window that last showed the resource during the focus
  DaySnapshot::ResourceRef resource;
  std::string bundleID;
  std::int64_t focusMs = 0;
  Interruption interruption;
  bool operator==(const TodayPickBackUp&) const = default;

  // At most one item, and why every other stream or item of the day was not
  // offered. Pure.
  static Detection detect(const DaySnapshot& snapshot, const DayFacts& facts);
};

// The result of a detection.
struct TodayPickBackUp::Detection {
  std::optional<TodayPickBackUp> item;
  std::vector<Rejection> rejections;  // by key
  bool operator==(const Detection&) const = default;
};

}  // namespace orlune
