#include "stores/craft_store.h"

#include <utility>

#include "calendar/calendar_name_directory.h"
#include "database/days/day_key.h"
#include "model/planning/craft_persistence.h"
#include "model/planning/craft_queries.h"
#include "model/planning/craft_target_week.h"
#include "model/planning/plan_label_store.h"
#include "settings/meta_store.h"
#include "settings/working_schedule_state.h"
#include "stores/day_key_calendar.h"

namespace orlune {

struct CraftStore::Core {
  CraftStore* store = nullptr;  // cleared when the store goes
  CraftReviewSnapshot snapshot;
  bool hasLoadedSnapshot = false;
  CraftFinishState finishState =
      CraftFinishState::blocked(CraftFinishBlocker::of(CraftFinishBlocker::Kind::noDraft));
  std::optional<CraftSemanticFocus> focusTarget;
  std::int64_t announcementRevision = 0;
  StoreChangeRegistrar<Field> registrar;
};

namespace {

CraftTargetWeek craftStoreDefaultWeek(std::int64_t now, const Calendar& calendar) {
  return craftTargetWeek(now, calendar).value_or(CraftTargetWeek{});
}

bool isPendingItem(const CraftReviewItem& item) {
  return item.proposal.choice == CraftProposalChoice::pending;
}

}  // namespace

CraftStore::CraftStore(ValueObservationContext context, std::function<Calendar()> calendar,
                       std::function<std::int64_t()> now, StoreObservationHooks hooks,
                       const CalendarNameDirectory& names)
    : context_(context),
      calendar_(std::move(calendar)),
      now_(std::move(now)),
      hooks_(std::move(hooks)),
      names_(names),
      core_(std::make_shared<Core>()) {
  core_->store = this;
  const auto week = craftStoreDefaultWeek(now_(), calendar_());
  core_->snapshot = CraftReviewSnapshot::empty(week.start, week.end);
}

CraftStore::~CraftStore() {
  observation_.cancel();
  core_->store = nullptr;
}

CraftReviewSnapshot CraftStore::fetchSnapshot(Connection& db, const std::string& weekStart,
                                              const std::string& weekEnd, DatabaseQueue& database,
                                              const Calendar& calendar, const CalendarNameDirectory& names) {
  auto snapshot = CraftReviewSnapshot::load(weekStart, weekEnd, CraftQueries{database, calendar}, db);
  const auto filter = MetaStore::craftCalendarFilter(db);
  snapshot.filter = CraftCanvasFilter{filter.hiddenCalendars, filter.showsReminders};
  snapshot.workingSchedule =
      WorkingScheduleState::decode(MetaStore::value(MetaKey::workingSchedule, db)).schedule;
  snapshot.planLabels = PlanLabelStore::allLabels(db);
  snapshot.blockLabels = PlanLabelStore::blockLabels(db);
  snapshot.calendarNames = names.names();
  return snapshot;
}

void CraftStore::start(std::optional<std::string> weekStart, std::optional<std::string> weekEnd) {
  const auto fallback = craftStoreDefaultWeek(now_(), calendar_());
  std::string start;
  std::string end;
  if (weekStart && weekEnd) {
    start = std::move(*weekStart);
    end = std::move(*weekEnd);
  } else if (weekStart) {
    start = std::move(*weekStart);
    const auto bounds = weekBounds(start);
    end = bounds ? bounds->weekEnd : start;
  } else {
    start = fallback.start;
    end = weekEnd ? std::move(*weekEnd) : fallback.end;
  }
  const bool sameWeek = start == core_->snapshot.targetWeekStart && end == core_->snapshot.targetWeekEnd;
  if (sameWeek && observation_) return;
  if (!sameWeek) core_->registrar.set(core_->hasLoadedSnapshot, false, Field::hasLoadedSnapshot);
  observation_.cancel();
  auto fetch = [hooks = hooks_, start, end, &database = context_.database, calendar = calendar_(),
                &names = names_](Connection& db) {
    hooks.ranQuery(StoreQuery::craft);
    return fetchSnapshot(db, start, end, database, calendar, names);
  };
  std::weak_ptr<Core> weak = core_;
  auto deliver = [weak](CraftReviewSnapshot snapshot) {
    auto core = weak.lock();
    if (core && core->store) core->store->apply(std::move(snapshot));
  };
  if (firstReadInBackground_) {
    observation_ = observeValueInBackground<CraftReviewSnapshot>(context_, "craft", std::move(fetch),
                                                                 std::move(deliver), [] {});
    return;
  }
  observation_ =
      observeValue<CraftReviewSnapshot>(context_, "craft", std::move(fetch), std::move(deliver), [] {});
}

void CraftStore::stop() { observation_.cancel(); }

void CraftStore::setFocus(std::optional<CraftSemanticFocus> focus) {
  core_->registrar.set(core_->focusTarget, std::move(focus), Field::focusTarget);
}

void CraftStore::announce() {
  core_->registrar.set(core_->announcementRevision, core_->announcementRevision + 1,
                       Field::announcementRevision);
}

void CraftStore::apply(CraftReviewSnapshot fetched) {
  auto& core = *core_;
  core.registrar.set(core.snapshot, std::move(fetched), Field::snapshot);
  core.registrar.set(core.hasLoadedSnapshot, true, Field::hasLoadedSnapshot);
  const CraftReviewSnapshot snapshot = core.snapshot;  // the writes below may deliver anew

  // Moves that can no longer be carried out are retired one by one.
  for (const std::int64_t id : snapshot.invalidProposalIDs) {
    const CraftReviewItem* retired = nullptr;
    for (const auto& item : snapshot.items) {
      if (item.proposal.id == id) {
        retired = &item;
        break;
      }
    }
    if (retired == nullptr) continue;
    bool stored = false;
    try {
      stored = context_.database.write([&](Connection& db) {
        return CraftPersistence{db}.setChoice(CraftProposalChoice::unavailable, now_(), id,
                                              retired->proposal.version);
      });
    } catch (const std::exception&) {
      continue;  // the next snapshot that still lists it tries again
    }
    if (!stored) continue;
    std::optional<CraftSemanticFocus> focus;
    for (const auto& item : snapshot.items) {
      if (item.proposal.sortIndex > retired->proposal.sortIndex && isPendingItem(item)) {
        focus = CraftSemanticFocus::proposal(item.proposal.stableKey);
        break;
      }
    }
    if (!focus) {
      for (const auto& item : snapshot.items) {
        if (item.proposal.id != id && isPendingItem(item)) {
          focus = CraftSemanticFocus::proposal(item.proposal.stableKey);
          break;
        }
      }
    }
    if (!focus && retired->proposal.groupIndex)
      focus = CraftSemanticFocus::group(*retired->proposal.groupIndex);
    setFocus(focus);
    announce();
  }

  if (snapshot.requiresStaleTransition && snapshot.generation) {
    try {
      context_.database.write([&](Connection& db) {
        CraftPersistence{db}.markStale(now_(), snapshot.generation->id, snapshot.generation->version);
      });
    } catch (const std::exception&) {
      // The next snapshot that still asks for it tries again.
    }
  }

  if (snapshot.mode.kind == CraftReviewMode::Kind::committed) {
    core.registrar.set(core.finishState, CraftFinishState::committed(snapshot.lifecycleCounts),
                       Field::finishState);
    setFocus(CraftSemanticFocus::of(CraftSemanticFocus::Kind::actionStatus));
    return;
  }
  if (core.finishState.kind == CraftFinishState::Kind::validating) return;
  if (!snapshot.finishBlocker) {
    if (snapshot.generation) {
      core.registrar.set(core.finishState, CraftFinishState::ready(snapshot.generation->id),
                         Field::finishState);
    }
    return;
  }
  core.registrar.set(core.finishState, CraftFinishState::blocked(*snapshot.finishBlocker),
                     Field::finishState);
}

bool CraftStore::choose(std::int64_t proposalID, CraftProposalChoice choice) {
  if (choice != CraftProposalChoice::agreed && choice != CraftProposalChoice::skipped) return false;
  const auto& items = core_->snapshot.items;
  std::size_t chosen = items.size();
  for (std::size_t index = 0; index < items.size(); ++index) {
    if (items[index].proposal.id == proposalID) {
      chosen = index;
      break;
    }
  }
  if (chosen == items.size()) return false;
  const auto proposal = items[chosen].proposal;
  const bool stored = context_.database.write([&](Connection& db) {
    return CraftPersistence{db}.setChoice(choice, now_(), proposalID, proposal.version);
  });
  if (!stored) return false;
  std::optional<CraftSemanticFocus> focus;
  for (std::size_t index = chosen + 1; index < items.size() && !focus; ++index) {
    if (isPendingItem(items[index])) focus = CraftSemanticFocus::proposal(items[index].proposal.stableKey);
  }
  for (std::size_t index = 0; index < items.size() && !focus; ++index) {
    if (index != chosen && isPendingItem(items[index])) {
      focus = CraftSemanticFocus::proposal(items[index].proposal.stableKey);
    }
  }
  if (!focus && proposal.groupIndex) focus = CraftSemanticFocus::group(*proposal.groupIndex);
  setFocus(focus);
  announce();
  return true;
}

bool CraftStore::moveCursor(std::int64_t cursor) {
  const auto& generation = core_->snapshot.generation;
  if (!generation) return false;
  const std::int64_t now = now_();
  if (cursor < 0) return false;
  const std::int64_t generationID = generation->id;
  return context_.database.write(
      [&](Connection& db) { return CraftPersistence{db}.setCursor(cursor, now, generationID); });
}

std::optional<std::int64_t> CraftStore::beginFinish() {
  if (core_->finishState.kind != CraftFinishState::Kind::ready) return std::nullopt;
  const std::int64_t draftID = core_->finishState.draftID;
  core_->registrar.set(core_->finishState, CraftFinishState::validating(draftID), Field::finishState);
  announce();
  return draftID;
}

std::optional<CraftStore::ChoiceWrite> CraftStore::choiceWrite(const std::vector<std::int64_t>& proposalIDs,
                                                               CraftProposalChoice choice) const {
  if (choice != CraftProposalChoice::agreed && choice != CraftProposalChoice::skipped) return std::nullopt;
  ChoiceWrite write;
  write.choice = choice;
  for (const std::int64_t id : proposalIDs) {
    for (const auto& item : core_->snapshot.items) {
      if (item.proposal.id == id) {
        write.proposals.emplace_back(id, item.proposal.version);
        break;
      }
    }
  }
  if (write.proposals.empty()) return std::nullopt;
  return write;
}

bool CraftStore::storeChoices(Connection& db, const ChoiceWrite& write, std::int64_t now) {
  const CraftPersistence persistence{db};
  for (const auto& [id, version] : write.proposals) {
    if (!persistence.setChoice(write.choice, now, id, version)) return false;
  }
  return true;
}

void CraftStore::finishFailed(CraftFinishBlocker blocker) {
  core_->registrar.set(core_->finishState, CraftFinishState::blocked(blocker), Field::finishState);
  setFocus(CraftSemanticFocus::of(CraftSemanticFocus::Kind::errorSummary));
  announce();
}

const CraftReviewSnapshot& CraftStore::snapshot() const { return core_->snapshot; }
bool CraftStore::hasLoadedSnapshot() const { return core_->hasLoadedSnapshot; }
const CraftFinishState& CraftStore::finishState() const { return core_->finishState; }
const std::optional<CraftSemanticFocus>& CraftStore::focusTarget() const { return core_->focusTarget; }
std::int64_t CraftStore::announcementRevision() const { return core_->announcementRevision; }

CraftStore::ObserverId CraftStore::addObserver(std::function<void(Field)> observer) {
  return core_->registrar.addObserver(std::move(observer));
}

void CraftStore::removeObserver(ObserverId id) { core_->registrar.removeObserver(id); }

}  // namespace orlune
