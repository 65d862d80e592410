#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "profile/narration/you_profile_article.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/source/you_profile_source_snapshot.h"

namespace orlune {

// The named evidence of the collaboration-and-meetings section in words:
// the person met most in recorded meetings, the calendar meeting with the
// clearest effect on focus, and other apps used during Zoom meetings. At
// most one candidate of each; an effect of 5 cases or more reads as
// recurring, fewer as recent.
class YouProfileNamedEvidenceNarrator {
 public:
  // How a collaborator or named meeting is narrated.
  struct NamedEffect {
    enum class Kind { split, followingFree, recovery };
    Kind kind = Kind::split;
    std::int64_t value = 0;  // the split count, or the mean ms of free time or of recovery
    std::int64_t caseCount = 0;
    std::int64_t weekCount = 0;
    bool operator==(const NamedEffect&) const = default;
  };

  struct Collaborator {
    YouProfileCollaboratorEvidence evidence;
    NamedEffect effect;
    YouProfileSourceRecord source;
    bool operator==(const Collaborator&) const = default;
  };
  struct Meeting {
    YouProfileNamedMeetingEvidence evidence;
    NamedEffect effect;
    YouProfileSourceRecord source;
    bool operator==(const Meeting&) const = default;
  };
  struct Zoom {
    YouProfileZoomParallelActivityEvidence evidence;
    RetentionPolicy retention = RetentionPolicy::forever;
    PeriodRange period;
    bool operator==(const Zoom&) const = default;
  };
  using Candidate = std::variant<Collaborator, Meeting, Zoom>;

  struct Composition {
    std::optional<YouProfileRenderedObservation> primary;
    std::vector<YouProfileArticleBullet> bullets;
  };

  // Effects of this many cases or more are recurring.
  static constexpr std::int64_t kRecurringFloor = 5;

  explicit YouProfileNamedEvidenceNarrator(const YouProfileSharedCopy& shared) : shared_(shared) {}

  // With no primary the first candidate becomes it; every other candidate
  // becomes a bullet.
  Composition compose(const YouProfileSourceSnapshot& snapshot,
                      std::optional<YouProfileRenderedObservation> primary) const;

  // Collaborator, named meeting, Zoom, each only when its evidence holds.
  std::vector<Candidate> candidates(const YouProfileSourceSnapshot& snapshot) const;
  // Split, else following free time, else recovery; each needs 3 cases in 2
  // weeks.
  static std::optional<NamedEffect> collaboratorEffect(const YouProfileCollaboratorEvidence& collaborator);
  static std::optional<NamedEffect> meetingEffect(const YouProfileNamedMeetingEvidence& meeting);
  static std::string candidateID(const Candidate& candidate);

  std::string repetitionText(std::int64_t caseCount, std::int64_t weekCount) const;
  YouProfileRenderedObservation render(const Candidate& candidate) const;
  YouProfileEvidenceCopy evidence(const Candidate& candidate) const;
  std::string claim(const Candidate& candidate) const;
  std::string synthesis(const Candidate& candidate) const;
  std::string bullet(const Candidate& candidate) const;

 private:
  // A collaborator's or recurring meeting's effect in the sentence the
  // tables give for its kind and tier; a video-meeting candidate's claim.
  using NamedEffectTexts = std::array<std::array<LocalizedString, 2>, 3>;
  using NamedMeetingTexts = std::array<std::array<LocalizedString, 2>, 2>;
  std::string effectSentence(const Candidate& candidate, const NamedEffectTexts& collaboratorTexts,
                             const NamedMeetingTexts& meetingTexts) const;

  const YouProfileSharedCopy& shared_;
};

}  // namespace orlune
