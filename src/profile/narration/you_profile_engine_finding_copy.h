#pragma once

#include <optional>
#include <string>
#include <vector>

#include "profile/engine/you_profile_observation_finding.h"
#include "profile/engine/you_profile_window_measurement.h"
#include "profile/narration/you_profile_shared_copy.h"

namespace orlune {

// A bullet of an engine finding: the suffix its id adds to the
// observation's id (".time") and its text.
struct YouProfileEngineFindingBullet {
  std::string idSuffix;
  std::string text;
  bool operator==(const YouProfileEngineFindingBullet&) const = default;
};

// The words of one engine finding: the claim (a section body, or a bullet's
// text when the claim supports another), its synthesis sentence and its
// bullets in order.
struct YouProfileEngineFindingText {
  std::string claim;
  std::string synthesis;
  std::vector<YouProfileEngineFindingBullet> bullets;
  bool operator==(const YouProfileEngineFindingText&) const = default;
};

// The spoken gap between site changes at each of two rates; the second only
// for a rate above 0.
struct YouProfileSiteSwitchIntervals {
  std::string betweenMeetings;
  std::optional<std::string> otherFreeTime;
  bool operator==(const YouProfileSiteSwitchIntervals&) const = default;
};

// The copy of the seven findings the engine measures on the day facts
// itself (focus shape, reliable focus window, meeting recovery, meeting
// placement, browser fragmentation, research to creation, schedule
// deviation), and the sentence saying how the last two weeks differed.
class YouProfileEngineFindingCopy {
 public:
  explicit YouProfileEngineFindingCopy(const YouProfileSharedCopy& shared) : shared_(shared) {}

  // None for findings of the chapters. `recent` picks the recent wording;
  // schedule deviations read the same in every tier.
  std::optional<YouProfileEngineFindingText> text(const YouProfileObservationFinding& finding,
                                                  bool recent) const;
  // "In the last two weeks, that was less true: …" when the measurement is
  // of the finding's own kind; none otherwise. `observedDays` is the window
  // variant's count of observed workdays.
  std::optional<std::string> fortnight(const YouProfileObservationFinding& finding,
                                       const YouProfileWindowMeasurement& measurement,
                                       int observedDays) const;

  std::string focusShapeClaim(bool recent, const std::string& count, bool countIsOne,
                              const std::string& longest) const;
  std::string focusShapeSynthesis(bool recent, const std::string& count, bool countIsOne,
                                  const std::string& longest) const;
  // An hour over the rate, the rate raised to 0.1 (a rate of 0 gives ten
  // hours), truncated to whole ms and spoken.
  YouProfileSiteSwitchIntervals siteSwitchIntervals(double betweenMeetingsPerHour, double otherPerHour) const;
  std::string siteSwitchBullet(double betweenMeetingsPerHour, double otherPerHour) const;

 private:
  const YouProfileSharedCopy& shared_;
};

}  // namespace orlune
