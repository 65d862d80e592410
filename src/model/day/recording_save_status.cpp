#include "model/day/recording_save_status.h"

namespace orlune {
namespace {

constexpr std::string_view kComment = "Today panel and day page, while recording cannot be saved";

constexpr LocalizedString kDiskFull{"recording.notSaved.diskFull",
                                    "Recording can\xE2\x80\x99t be saved: the disk is full.", kComment};
constexpr LocalizedString kDiskError{"recording.notSaved.diskError",
                                     "Recording can\xE2\x80\x99t be saved: the disk reported an error.",
                                     kComment};
constexpr LocalizedString kReadOnly{
    "recording.notSaved.readOnly",
    "Recording can\xE2\x80\x99t be saved: the journal can\xE2\x80\x99t be written to.", kComment};
constexpr LocalizedString kRemoved{"recording.notSaved.removed",
                                   "Recording can\xE2\x80\x99t be saved: the journal file was removed.",
                                   kComment};
constexpr LocalizedString kReplaced{"recording.notSaved.replaced",
                                    "Recording can\xE2\x80\x99t be saved: the journal file was replaced.",
                                    kComment};
constexpr LocalizedString kDamaged{"recording.notSaved.damaged",
                                   "Recording can\xE2\x80\x99t be saved: the journal file is damaged.",
                                   kComment};
constexpr LocalizedString kOther{"recording.notSaved.other", "Recording can\xE2\x80\x99t be saved just now.",
                                 kComment};

constexpr LocalizedString kHeldForSpace{"recording.notSaved.heldForSpace",
                                        "What you do now is kept in memory for up to an hour and saved as "
                                        "soon as there is space. Free some space "
                                        "on the disk that holds the journal to keep it.",
                                        kComment};
constexpr LocalizedString kHeldForWrites{"recording.notSaved.heldForWrites",
                                         "What you do now is kept in memory for up to an hour and saved as "
                                         "soon as the journal can be written again.",
                                         kComment};
constexpr LocalizedString kRemovedDetail{
    "recording.notSaved.removedDetail",
    "Nothing more goes into the removed file. Open Orlune to put it back or to start a new journal.",
    kComment};
constexpr LocalizedString kReplacedDetail{
    "recording.notSaved.replacedDetail",
    "The file now in its place is left as it is, and what was recorded before is kept in a copy. Open Orlune "
    "to use the new file.",
    kComment};
constexpr LocalizedString kDamagedDetail{"recording.notSaved.damagedDetail",
                                         "Nothing more is written to it, so what it holds stays as it is.",
                                         kComment};

}  // namespace

std::string recordingSaveHeadline(const RecordingSaveStatus& status, const Localizer& localizer) {
  switch (status.problem) {
    case RecordingSaveProblem::diskFull:
      return localizer.text(kDiskFull);
    case RecordingSaveProblem::diskError:
      return localizer.text(kDiskError);
    case RecordingSaveProblem::readOnly:
      return localizer.text(kReadOnly);
    case RecordingSaveProblem::journalRemoved:
      return localizer.text(kRemoved);
    case RecordingSaveProblem::journalReplaced:
      return localizer.text(kReplaced);
    case RecordingSaveProblem::journalDamaged:
      return localizer.text(kDamaged);
    case RecordingSaveProblem::other:
      return localizer.text(kOther);
  }
  return localizer.text(kOther);
}

std::string recordingSaveDetail(const RecordingSaveStatus& status, const Localizer& localizer) {
  switch (status.problem) {
    case RecordingSaveProblem::diskFull:
      return localizer.text(kHeldForSpace);
    case RecordingSaveProblem::journalRemoved:
      return localizer.text(kRemovedDetail);
    case RecordingSaveProblem::journalReplaced:
      return localizer.text(kReplacedDetail);
    case RecordingSaveProblem::journalDamaged:
      return localizer.text(kDamagedDetail);
    case RecordingSaveProblem::diskError:
    case RecordingSaveProblem::readOnly:
    case RecordingSaveProblem::other:
      return localizer.text(kHeldForWrites);
  }
  return localizer.text(kHeldForWrites);
}

}  // namespace orlune
