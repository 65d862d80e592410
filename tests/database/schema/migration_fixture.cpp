#include "migration_fixture.h"

#include "base/calendar.h"
#include "database/sql/connection.h"
#include "database/sql/migrator.h"

namespace orlune::testing {

const std::vector<std::string>& expectedMigrationIdentifiers() {
  static const std::vector<std::string> identifiers = {
      "v1",
      "v2",
      "v3",
      "v4",
      "v5",
      "v6",
      "v7",
      "v8",
      "v9",
      "v10",
      "v11",
      "v12",
      "v13",
      "v14",
      "v15",
      "v16",
      "v17",
      "v18",
      "v19",
      "v20",
      "v22",
      "v25-repair-streams-name-rung",
      "v26-rederive-browser-identities",
      "v27-content-free-engagement",
      "v27-add-task-group-model",
      "v28-authoritative-calendar-truth",
      "v29-craft-persistence",
      "v30-craft-day-plans",
      "v31-you-profile-day-facts",
      "v32-attendee-identity-signal-version",
      "v33-repair-classified-work-types",
      "v34-named-evidence-range-indexes",
      "v35-stream-summary-override",
      "v36-you-engagement-events",
      "v37-you-engagement-variant-scope",
      "v38-you-profile-recorded-day",
      "v39-stream-edit-history",
      "v40-stream-linker-input-dirty",
      "v41-day-rollup-observed-ms",
      "v42-civil-time-eras",
      "v43-events-range-indexes",
      "v44-craft-calendar-presentation",
      "v45-interval-length-indexes",
      "v46-craft-working-hours-window",
      "v47-you-profile-attributions",
      "v48-day-rollup-work-attribution",
      "v49-unlink-pins-dirty-linker",
      "v50-browser-writing-surfaces",
      "v51-site-metadata",
      "v52-designation-overrides",
      "v53-page-metadata",
      "v54-purpose-overrides",
      "v55-site-metadata-fetch-attempts",
      "v56-you-profile-claim-history",
      "v57-block-terminal-tool",
      "v58-you-profile-chapter-facts",
      "v59-split-repository-pages",
      "v60-name-whole-site-items",
      "v61-plan-labels",
      "v62-block-terminal-program",
      "v63-fold-purpose-overrides",
      "v64-blocks-refile-index",
      "v65-blocks-end-index",
      "v66-narrow-refile-index",
      "v67-blocks-day-span-index",
      "v68-blocks-day-thing-span-index",
      "v69-blocks-focus-run-index",
      "v70-blocks-start-span-index",
      "v71-block-focus-revisions",
      "v72-stream-history-revisions",
      "v73-block-focus-runs",
      "v74-block-day-totals",
      "v75-other-block-totals",
      "v76-blocks-start-identity-index",
      "v77-blocks-unclassified-indexes",
      "v78-blocks-thing-span-index",
      "v79-stream-ownership-changes",
      "v80-thing-revisions",
  };
  return identifiers;
}

MigrationFixture::MigrationFixture(const MigrationRepairs* repairs, std::int64_t nowMs)
    : repairs_(repairs ? repairs : &noRepairs_),
      nowMs_(nowMs),
      queue_(DatabaseQueue::open(dir_ / "journal.db")) {}

void MigrationFixture::migrate(const std::optional<std::string>& upTo) {
  migrateWith(*repairs_, nowMs_, upTo);
}

void MigrationFixture::migrateWith(const MigrationRepairs& repairs, std::int64_t nowMs,
                                   const std::optional<std::string>& upTo) {
  const MigrationContext context{&repairs, [nowMs] { return nowMs; }, [] { return Calendar::utc(); }};
  orluneMigrator(context).migrate(*queue_, upTo);
}

void MigrationFixture::reopen() {
  queue_.reset();
  queue_ = DatabaseQueue::open(dir_ / "journal.db");
}

void MigrationFixture::execute(std::string_view sql) {
  queue_->write([&](Connection& c) { c.execute(sql); });
}

std::vector<std::string> MigrationFixture::applied() { return Migrator::appliedIdentifiers(*queue_); }

}  // namespace orlune::testing
