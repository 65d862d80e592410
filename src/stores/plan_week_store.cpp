#include "stores/plan_week_store.h"

#include <utility>

#include "calendar/calendar_name_directory.h"
#include "database/days/day_key.h"
#include "stores/day_key_calendar.h"

namespace orlune {

struct PlanWeekStore::Core {
  PlanWeekSnapshot snapshot;
  bool hasLoadedSnapshot = false;
  StoreChangeRegistrar<Field> registrar;
};

namespace {

WeekBounds planWeekStoreBounds(const std::string& day) {
  return weekBounds(day).value_or(WeekBounds{day, day});
}

}  // namespace

PlanWeekStore::PlanWeekStore(ValueObservationContext context, std::function<Calendar()> calendar,
                             std::function<std::int64_t()> now, StoreObservationHooks hooks,
                             const CalendarNameDirectory& names, const PlanWeekFactBuilder* facts)
    : context_(context),
      calendar_(std::move(calendar)),
      now_(std::move(now)),
      hooks_(std::move(hooks)),
      names_(names),
      facts_(facts),
      core_(std::make_shared<Core>()) {
  const auto week = planWeekStoreBounds(dayKey(now_(), calendar_()));
  core_->snapshot = PlanWeekSnapshot::empty(week.weekStart, week.weekEnd);
}

PlanWeekStore::~PlanWeekStore() { observation_.cancel(); }

void PlanWeekStore::observe(const std::string& day) {
  // Compared with the key given, as the views pass a week's Monday.
  if (observation_ && core_->snapshot.weekStart == day) return;
  observation_.cancel();
  const auto week = planWeekStoreBounds(day);
  core_->registrar.set(core_->snapshot, PlanWeekSnapshot::empty(week.weekStart, week.weekEnd),
                       Field::snapshot);
  core_->registrar.set(core_->hasLoadedSnapshot, false, Field::hasLoadedSnapshot);
  auto fetch = [hooks = hooks_, week, now = now_, calendar = calendar_(), &names = names_,
                facts = facts_](Connection& db) {
    hooks.ranQuery(StoreQuery::craft);
    auto snapshot = PlanWeekQueries::snapshot(db, week.weekStart, week.weekEnd, now(), calendar, facts);
    snapshot.calendarNames = names.names();
    return snapshot;
  };
  std::weak_ptr<Core> weak = core_;
  auto apply = [weak](PlanWeekSnapshot snapshot) {
    auto core = weak.lock();
    if (!core) return;
    core->registrar.set(core->snapshot, std::move(snapshot), Field::snapshot);
    core->registrar.set(core->hasLoadedSnapshot, true, Field::hasLoadedSnapshot);
  };
  if (firstReadInBackground_) {
    observation_ = observeValueInBackground<PlanWeekSnapshot>(context_, "plan week", std::move(fetch),
                                                              std::move(apply), [] {});
  } else {
    observation_ =
        observeValue<PlanWeekSnapshot>(context_, "plan week", std::move(fetch), std::move(apply), [] {});
  }
}

void PlanWeekStore::cancel() { observation_.cancel(); }

const PlanWeekSnapshot& PlanWeekStore::snapshot() const { return core_->snapshot; }
bool PlanWeekStore::hasLoadedSnapshot() const { return core_->hasLoadedSnapshot; }

PlanWeekStore::ObserverId PlanWeekStore::addObserver(std::function<void(Field)> observer) {
  return core_->registrar.addObserver(std::move(observer));
}

void PlanWeekStore::removeObserver(ObserverId id) { core_->registrar.removeObserver(id); }

}  // namespace orlune
