#include "settings/working_schedule_save.h"

#include <limits>
#include <stdexcept>

#include "base/calendar.h"
#include "base/clock.h"
#include "base/unicode_text.h"
#include "database/sql/connection.h"
#include "settings/meta_store.h"
#include "settings/working_schedule_record.h"

namespace orlune {

WorkingScheduleState saveWorkingSchedule(const WorkingSchedule& schedule,
                                         std::optional<std::int64_t> expectedRevision,
                                         const Calendar& calendar, Connection& db,
                                         const WorkingScheduleSaveContext& context) {
  if (context.clock == nullptr || !context.applyScheduleRevision) {
    throw std::logic_error("a working-schedule save needs a clock and the day-facts re-derivation");
  }
  schedule.validate();

  const std::optional<std::string> stored = MetaStore::value(MetaKey::workingSchedule, db);
  const WorkingScheduleState current = WorkingScheduleState::decode(stored);
  std::int64_t base = 0;
  if (!current.evidenceCompatibleRevision) {
    if (expectedRevision) {
      throw WorkingScheduleStoreFailure(WorkingScheduleStoreError::superseded, "working schedule superseded");
    }
  } else {
    if (!expectedRevision || *expectedRevision != *current.evidenceCompatibleRevision) {
      throw WorkingScheduleStoreFailure(WorkingScheduleStoreError::superseded, "working schedule superseded");
    }
    base = *current.evidenceCompatibleRevision;
  }

  const std::int64_t readable = storedScheduleRevision(stored).value_or(base);
  const std::int64_t highest = std::max(base, readable);
  if (highest == std::numeric_limits<std::int64_t>::max()) {
    throw WorkingScheduleStoreFailure(WorkingScheduleStoreError::revisionOverflow,
                                      "working schedule revision overflow");
  }
  const std::int64_t revision = highest + 1;

  const WorkingScheduleRecord record{1, revision, schedule};
  const std::string text = record.encode();
  if (!isValidUtf8(text)) {
    throw WorkingScheduleStoreFailure(WorkingScheduleStoreError::encodingFailed,
                                      "working schedule record is not UTF-8");
  }
  MetaStore::setValue(MetaKey::workingSchedule, text, db);

  const std::int64_t nowMs = context.clock->nowMs();
  context.applyScheduleRevision(nowMs, calendar, false, db);
  db.run("UPDATE craft_evidence_state SET revision = revision + 1, updated_at = ? WHERE id = 1",
         sqlArguments(nowMs));

  return {schedule, revision, WorkingScheduleState::Source::userDefined};
}

}  // namespace orlune
