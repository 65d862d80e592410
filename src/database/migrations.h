#pragma once

#include <cstdint>
#include <functional>

#include "base/calendar.h"
#include "database/sql/migrator.h"

namespace orlune {

class MigrationRepairs;

// What the migrations take from outside the database: the data repairs, the
// wall clock (epoch milliseconds) and the user's current calendar. Each is
// read only when a migration needs it, and at most once per migration.
struct MigrationContext {
  const MigrationRepairs* repairs = nullptr;
  std::function<std::int64_t()> nowMs;
  std::function<Calendar()> currentCalendar;
};

// The fixed, ordered list of the schema migrations, from "v1" to
// "v72-block-day-totals". Identifiers never change: a file records them.
// New migrations are appended at the end.
//
// The returned migrator keeps a copy of the context; the repairs it points to
// must outlive it. Throws std::invalid_argument when the context lacks one of
// its three parts.
Migrator orluneMigrator(const MigrationContext& context);

}  // namespace orlune
