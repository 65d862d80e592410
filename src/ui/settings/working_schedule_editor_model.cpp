#include "ui/settings/working_schedule_editor_model.h"

#include <exception>
#include <utility>

namespace orlune {

namespace {

constexpr WorkingTimeRange kTickedRange{540, 1020};

}  // namespace

std::string scheduleDescriptionLine(const WorkingScheduleState& stored, const WorkingScheduleTexts& texts,
                                    const Localizer& localizer) {
  std::string line;
  switch (stored.source) {
    case WorkingScheduleState::Source::defaultValue:
      line = localizer.text(schedule_editor_texts::kDefault) + " \u00B7 ";
      break;
    case WorkingScheduleState::Source::userDefined:
      break;
    case WorkingScheduleState::Source::invalidFallback:
      line = std::string(schedule_editor_texts::kFallbackPrefix);
      break;
  }
  line += texts.summaryText(stored.schedule);
  line += ". ";
  line += localizer.text(schedule_editor_texts::kUsedFor);
  return line;
}

std::optional<std::string> scheduleValidationMessage(const WorkingSchedule& draft) {
  try {
    draft.validate();
    return std::nullopt;
  } catch (const WorkingScheduleValidationFailure& failure) {
    if (failure.error() == WorkingScheduleValidationError::noWorkingDays) {
      return std::string(schedule_editor_texts::kNoWorkingDays);
    }
  } catch (const std::exception&) {
  }
  return std::string(schedule_editor_texts::kInvalidRange);
}

WorkingScheduleEditorModel::WorkingScheduleEditorModel(const WorkingScheduleState& stored,
                                                       std::string saveFailedText)
    : stored_(stored),
      saveFailedText_(std::move(saveFailedText)),
      draft_(stored.schedule),
      self_(std::make_shared<WorkingScheduleEditorModel*>(this)) {}

WorkingScheduleEditorModel::~WorkingScheduleEditorModel() { *self_ = nullptr; }

void WorkingScheduleEditorModel::startEditing() {
  draft_ = stored_.schedule;
  saveError_.reset();
  editing_ = true;
}

void WorkingScheduleEditorModel::cancel() {
  draft_ = stored_.schedule;
  saveError_.reset();
  editing_ = false;
}

bool WorkingScheduleEditorModel::isWorkingDay(ISOWeekday day) const { return draft_.ranges.contains(day); }

void WorkingScheduleEditorModel::setWorkingDay(ISOWeekday day, bool working) {
  if (working) {
    draft_.ranges[day] = kTickedRange;
  } else {
    draft_.ranges.erase(day);
  }
  saveError_.reset();
}

WorkingTimeRange WorkingScheduleEditorModel::rangeOr(ISOWeekday day) const {
  const auto found = draft_.ranges.find(day);
  return found == draft_.ranges.end() ? kTickedRange : found->second;
}

int WorkingScheduleEditorModel::startMinute(ISOWeekday day) const { return rangeOr(day).startMinute; }
int WorkingScheduleEditorModel::endMinute(ISOWeekday day) const { return rangeOr(day).endMinute; }

void WorkingScheduleEditorModel::setStartMinute(ISOWeekday day, int minute) {
  WorkingTimeRange range = rangeOr(day);
  range.startMinute = minute;
  draft_.ranges[day] = range;
  saveError_.reset();
}

void WorkingScheduleEditorModel::setEndMinute(ISOWeekday day, int minute) {
  WorkingTimeRange range = rangeOr(day);
  range.endMinute = minute;
  draft_.ranges[day] = range;
  saveError_.reset();
}

bool WorkingScheduleEditorModel::save(const Save& save, std::function<void()> changed) {
  if (validationMessage()) return false;
  ++saving_;
  save(draft_, expectedRevision(),
       [weak = std::weak_ptr<WorkingScheduleEditorModel*>(self_), changed = std::move(changed)](bool saved) {
         auto self = weak.lock();
         if (!self || *self == nullptr) return;
         WorkingScheduleEditorModel& model = **self;
         --model.saving_;
         if (saved) {
           model.saveError_.reset();
           model.editing_ = false;
           model.draft_ = model.stored_.schedule;
         } else {
           model.saveError_ = model.saveFailedText_;
         }
         if (changed) changed();
       });
  return true;
}

void WorkingScheduleEditorModel::storedChanged(const WorkingScheduleState& stored) {
  if (stored == stored_) return;
  stored_ = stored;
  if (!editing_) draft_ = stored.schedule;
}

}  // namespace orlune
