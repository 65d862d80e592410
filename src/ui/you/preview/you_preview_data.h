#pragma once

#include "profile/narration/you_profile_snapshot.h"

namespace orlune::YouPreviewData {

// A complete sample profile: eight sections, every optional part of a
// section but a suggestion at least once, six supported summary facts. For
// tests, benchmarks and picture grabs of the You page; built once, on first
// use, from literals.
const YouProfileSnapshot& snapshot();

const YouProfileTrendCopy& dayStartTrend();
const YouProfilePlanVsRecordCopy& planVsRecord();
const YouProfileWeekStripCopy& meetingWeekStrip();
const YouProfileEvidenceCopy& recentEvidence();

// The sample profile with `sentences` supporting lines spread over its
// sections, for measuring layout at size.
YouProfileSnapshot snapshotWithSentences(int sentences);

}  // namespace orlune::YouPreviewData
