#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "model/streams/anchor_resolution.h"

namespace orlune {

class Connection;
class DatabaseQueue;
class DayRollupWriter;
class HoldAttainmentDayUpdater;
class Logger;
class StreamAttributionMerger;
class StreamLinker;

// Rebuilds the whole work-stream model from the recorded activity, once per
// model version: re-anchors every thing, carries the user's pins and named
// streams over to the new anchors (setting aside the pins that no longer
// resolve), relinks from scratch, moves the stream ids other tables hold onto
// the streams that replace them, and recomputes the rollups, hold attainment
// and stream profiles. The launch runs it synchronously, in one write, before
// any service that reads streams exists; a failure rolls back everything and
// the next launch tries again.
class StreamRederivation {
 public:
  // The value "streamModelRederived" holds once a rebuild has committed.
  static constexpr std::string_view kModelVersion = "8";

  // One distinct piece of recorded activity of a thing.
  struct Observation {
    std::string bundleID;
    std::string appName;
    std::optional<std::string> title;
    std::optional<std::string> url;
    bool operator==(const Observation&) const = default;
  };

  // A stream the re-keying deleted, with its key from before the rebuild.
  struct DiscardedStream {
    std::int64_t id = 0;
    std::string anchorKey;
    bool operator==(const DiscardedStream&) const = default;
  };

  // What each anchor stored before the rebuild became on the repository-like
  // things that carried it (an entry can be empty).
  using AnchorRemap = std::map<std::string, std::set<std::string>>;
  // Deleted stream id → the id of the stream that replaces it.
  using StreamIDMap = std::map<std::int64_t, std::int64_t>;

  struct Reanchoring {
    AnchorRemap remap;
    std::int64_t ownerless = 0;  // repository-like things left without an anchor
    bool operator==(const Reanchoring&) const = default;
  };

  struct DerivedAnchors {
    std::vector<std::string> anchors;  // first-found order, no duplicates
    std::optional<std::string> projectRoot;
    bool operator==(const DerivedAnchors&) const = default;
  };

  // Which of the fifteen steps of a run is starting (1-based), for the
  // launch's progress display.
  using Progress = std::function<void(int step, int stepCount)>;
  static constexpr int kStepCount = 15;

  struct Dependencies {
    StreamLinker& linker;
    DayRollupWriter& rollups;
    HoldAttainmentDayUpdater& holds;
    StreamAttributionMerger& attributions;
    const Logger& logger;
  };

  StreamRederivation(DatabaseQueue& database, Calendar calendar, int firstWeekday,
                     std::function<std::int64_t()> clock, std::function<bool()> legacyAdoptionPending,
                     Dependencies dependencies)
      : database_(database),
        calendar_(std::move(calendar)),
        firstWeekday_(firstWeekday),
        clock_(std::move(clock)),
        legacyAdoptionPending_(std::move(legacyAdoptionPending)),
        dependencies_(dependencies) {}

  // Rebuilds unless the stored marker is current or a legacy database still
  // waits to be adopted. Never throws: a failure is logged and rolled back.
  // True when a rebuild committed.
  bool rederiveIfNeeded(const Progress& progress = {});

  // Inside the caller's write: run, then the marker and the craft evidence
  // revision. Returns the revision as stored afterwards (0 without a row).
  std::int64_t runAndMark(Connection& db, std::int64_t now, const Calendar& calendar,
                          const Progress& progress = {});
  // The fifteen steps, inside the caller's write; the first error ends it.
  void run(Connection& db, std::int64_t now, const Calendar& calendar, const Progress& progress = {});

  // Thing re-anchoring.
  static Reanchoring reanchorThings(Connection& db);
  static DerivedAnchors deriveAnchors(std::string_view identityKey, std::string_view label,
                                      const std::vector<Observation>& observations);
  static std::set<std::string> liveAnchors(Connection& db);

  // Anchor resolution, pin quarantine and stream re-keying.
  static AnchorResolution anchorResolution(std::set<std::string> liveAnchors, AnchorRemap remap);
  static void quarantinePins(Connection& db, const AnchorResolution& resolution, const Logger& logger);
  static std::vector<DiscardedStream> rekeyStreams(Connection& db, const AnchorResolution& resolution);

  // Carrying stream ids over.
  static StreamIDMap replacementStreamIDs(Connection& db, const std::vector<DiscardedStream>& discarded,
                                          const AnchorResolution& resolution);
  static void remapStreamIDs(Connection& db, const StreamIDMap& map, StreamAttributionMerger& attributions);
  static void remapRollupTopStreams(Connection& db, const StreamIDMap& map, std::int64_t now,
                                    const Calendar& calendar, DayRollupWriter& rollups);
  static void recomputeHoldAttainment(Connection& db, std::int64_t now, HoldAttainmentDayUpdater& holds);

 private:
  DatabaseQueue& database_;
  Calendar calendar_;
  int firstWeekday_;
  std::function<std::int64_t()> clock_;
  std::function<bool()> legacyAdoptionPending_;
  Dependencies dependencies_;
};

// A stored anchor list: a JSON array of strings; none, or text that does not
// decode, gives an empty list (non-string elements are skipped).
std::vector<std::string> decodeAnchorList(const std::optional<std::string>& text);

}  // namespace orlune
