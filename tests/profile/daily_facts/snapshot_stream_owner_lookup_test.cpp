#include "profile/daily_facts/snapshot_stream_owner_lookup.h"

#include <gtest/gtest.h>

#include "model/streams/stream_ownership.h"

namespace orlune {
namespace {

TEST(SnapshotStreamOwnerLookupTest, AnswersWithinTheIntervalOfTheEvidence) {
  StreamOwnershipSnapshot::CandidatesByThing candidates;
  candidates[1].push_back({7, MembershipEvidenceMethod::coOccurrence, 100, 200, 150});
  const StreamOwnershipSnapshot snapshot(std::move(candidates), {}, {}, {});
  const SnapshotStreamOwnerLookup lookup(snapshot);
  EXPECT_EQ(lookup.owner(1, 120, 180), 7);
  EXPECT_EQ(lookup.owner(2, 120, 180), std::nullopt);
}

}  // namespace
}  // namespace orlune
