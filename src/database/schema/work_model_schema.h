#pragma once

namespace orlune {

class Connection;

// DDL of the work-model tables: streams and their memberships, evidence, pins,
// profiles and edit history; task groups; designation overrides; plan labels;
// and the triggers that mark the stream linker's inputs dirty. Each function is
// one schema step of the migration named in its comment.
namespace schema {

// "v4": streams, stream_membership, idx_membership_thing.
void createStreams(Connection& connection);
// "v5": pins and stream_profile, then streams.observation_days.
void createPinsAndStreamProfile(Connection& connection);
// "v18": stream_membership_evidence and its two indexes.
void createStreamMembershipEvidence(Connection& connection);
// "v25-repair-streams-name-rung": streams.name_rung, when missing.
void ensureStreamNameRungColumn(Connection& connection);
// "v27-add-task-group-model": the five task-group tables, then their five indexes.
void createTaskGroupModel(Connection& connection);
// "v35-stream-summary-override".
void addStreamSummaryOverride(Connection& connection);
// "v39-stream-edit-history".
void createStreamEdits(Connection& connection);
// "v40-stream-linker-input-dirty": the seven stream_linker_* triggers, the
// pins trigger reacting to "merge" and "split" only.
void createStreamLinkerDirtyTriggers(Connection& connection);
// "v49-unlink-pins-dirty-linker": the pins trigger again, now also for "unlink".
void recreateTopologyPinsDirtyTrigger(Connection& connection);
// "v52-designation-overrides".
void createDesignationOverrides(Connection& connection);
// "v54-purpose-overrides" (the table is folded away by the next function).
void createPurposeOverrides(Connection& connection);
// "v61-plan-labels": plan_labels, plan_label_assignments and its index.
void createPlanLabels(Connection& connection);
// "v63-fold-purpose-overrides": copies every classified purpose override into
// designation_overrides ("Work" becomes "work", any other purpose "personal"),
// keeping existing designations for the same (kind, key); then drops
// purpose_overrides.
void foldPurposeOverrides(Connection& connection);
// "v72-stream-history-revisions": the revision of what the stream ownership
// is loaded from (stream_ownership_revisions, one row), renewed inside the
// writing transaction by triggers on every change of a membership row, an
// evidence row or an unlink pin, of a thing while unlink pins exist (their
// things are named by key), and of a block whose thing and start match an
// evidence interval (such blocks count a fallback stream's days); and a
// trigger that renews a day's block focus revision when one of its blocks
// changes thing. Together they tell a reader that keeps a day's stream
// attribution whether it still holds.
void createStreamHistoryRevisions(Connection& connection);
// "v79-stream-ownership-changes": the things each renewal of the ownership
// revision concerns (stream_ownership_changes, the latest few thousand): the
// same triggers now log the thing whose rows changed (none for an unlink pin,
// which may concern any thing) with the revision before and the one after,
// so that a reader that kept the ownership at one revision can tell, from an
// unbroken chain of renewals since, which things alone to read again. A
// renewal made otherwise (an erase's) breaks the chain.
void createStreamOwnershipChanges(Connection& connection);

}  // namespace schema
}  // namespace orlune
