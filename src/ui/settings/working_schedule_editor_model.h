#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/localization.h"
#include "settings/working_schedule.h"
#include "settings/working_schedule_state.h"
#include "settings/working_schedule_texts.h"

namespace orlune {

namespace schedule_editor_texts {
inline constexpr LocalizedString kLabel{"Normal working schedule", "Normal working schedule", ""};
inline constexpr LocalizedString kDefault{"Default", "Default", ""};
inline constexpr LocalizedString kUsedFor{
    "Used to interpret your profile. Recording continues outside these hours.",
    "Used to interpret your profile. Recording continues outside these hours.", ""};
inline constexpr LocalizedString kEdit{"Edit schedule", "Edit schedule", ""};
inline constexpr LocalizedString kSave{"Save", "Save", ""};
inline constexpr LocalizedString kCancel{"Cancel", "Cancel", ""};
inline constexpr LocalizedString kStart{"Start", "Start", ""};
inline constexpr LocalizedString kEnd{"End", "End", ""};
inline constexpr LocalizedString kTo{"to", "to", ""};
inline constexpr LocalizedString kSaveFailed{"Your previous schedule is still in use. Try saving again.",
                                             "Your previous schedule is still in use. Try saving again.", ""};
// Fixed English, never looked up.
inline constexpr std::string_view kFallbackPrefix = "Default fallback \u00B7 ";
inline constexpr std::string_view kNoWorkingDays = "Choose at least one working day.";
inline constexpr std::string_view kInvalidRange = "End time must be later than start time on the same day.";
}  // namespace schedule_editor_texts

// The editor's description line, always of the stored schedule: a prefix by
// its source, the summary, ". ", and what the schedule is used for.
std::string scheduleDescriptionLine(const WorkingScheduleState& stored, const WorkingScheduleTexts& texts,
                                    const Localizer& localizer);

// The validation message of a draft, or none when it is valid.
std::optional<std::string> scheduleValidationMessage(const WorkingSchedule& draft);

// The working-schedule editor's state: viewing the stored schedule, or
// editing a draft of it. Each Save expects the revision stored when it
// runs (the latest the store has delivered), so a change saved elsewhere
// while editing does not make the first Save fail; the store's revision
// check still decides between two saves in flight at once. Main thread
// only.
class WorkingScheduleEditorModel {
 public:
  // Saves the schedule expecting the revision; `done(saved)` runs on the
  // main thread.
  using Save =
      std::function<void(const WorkingSchedule& schedule, std::optional<std::int64_t> expectedRevision,
                         std::function<void(bool saved)> done)>;

  // `saveFailedText` is what a failed save shows.
  explicit WorkingScheduleEditorModel(
      const WorkingScheduleState& stored,
      std::string saveFailedText = std::string(schedule_editor_texts::kSaveFailed.englishDefault));
  ~WorkingScheduleEditorModel();

  bool isEditing() const { return editing_; }
  const WorkingSchedule& draft() const { return draft_; }
  const std::optional<std::string>& saveError() const { return saveError_; }
  // What a Save started now expects.
  std::optional<std::int64_t> expectedRevision() const { return stored_.evidenceCompatibleRevision; }
  bool isSaving() const { return saving_ > 0; }

  // "Edit schedule": the draft becomes the stored schedule.
  void startEditing();
  // "Cancel": the draft returns to the stored schedule; nothing is written.
  void cancel();

  bool isWorkingDay(ISOWeekday day) const;
  // Ticking gives 9:00–17:00; unticking forgets the day's hours.
  void setWorkingDay(ISOWeekday day, bool working);
  // 540 and 1020 for a day off.
  int startMinute(ISOWeekday day) const;
  int endMinute(ISOWeekday day) const;
  void setStartMinute(ISOWeekday day, int minute);
  void setEndMinute(ISOWeekday day, int minute);

  std::optional<std::string> validationMessage() const { return scheduleValidationMessage(draft_); }
  bool canSave() const { return editing_ && !validationMessage(); }

  // Starts a save of a valid draft and returns true; `changed` runs when it
  // has ended and the state changed. An invalid draft sends nothing.
  bool save(const Save& save, std::function<void()> changed);

  // The stored state changed: while viewing, the draft follows it.
  void storedChanged(const WorkingScheduleState& stored);

 private:
  WorkingTimeRange rangeOr(ISOWeekday day) const;

  WorkingScheduleState stored_;
  std::string saveFailedText_;
  WorkingSchedule draft_;
  bool editing_ = false;
  std::optional<std::string> saveError_;
  int saving_ = 0;
  std::shared_ptr<WorkingScheduleEditorModel*> self_;
};

}  // namespace orlune
