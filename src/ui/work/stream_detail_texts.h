#pragma once

#include "base/localization.h"

namespace orlune {

// The stream page's texts, looked up by their English text.
inline constexpr LocalizedString kStreamBackToStreams{
    "Back to Streams", "Back to Streams", "Returns from a project's details to the Streams roster"};
inline constexpr LocalizedString kStreamBackTitle{"Streams", "Streams",
                                                  "WORK stream page: the back control's title"};
inline constexpr LocalizedString kStreamLoadFailed{"Activity could not be loaded.",
                                                   "Activity could not be loaded.",
                                                   "WORK stream detail after its database observation fails"};
inline constexpr LocalizedString kStreamLoading{
    "Loading activity…", "Loading activity…",
    "WORK stream detail while its first database snapshot is loading"};
inline constexpr LocalizedString kStreamAddDescription{"Add a description", "Add a description",
                                                       "Offered when a WORK project has no sentence yet"};
inline constexpr LocalizedString kStreamCountsAs{
    "Counts as", "Counts as", "WORK stream detail: the title of the work or personal choice"};
inline constexpr LocalizedString kStreamPeriod{"Period", "Period", "WORK stream detail: the period pill"};
inline constexpr LocalizedString kStreamItemsHeading{"Stream Items", "Stream Items",
                                                     "WORK stream detail: the heading of the item log"};
inline constexpr LocalizedString kStreamNoItemsRecorded{
    "No stream items recorded.", "No stream items recorded.", "WORK stream detail: a stream without items"};
inline constexpr LocalizedString kStreamNoItemsInPeriod{
    "No stream items in this period.", "No stream items in this period.",
    "WORK stream detail: a stream without time in the period"};
inline constexpr LocalizedString kStreamSortBy{"Sort by %@", "Sort by %@",
                                               "WORK detail column heading. Placeholder: Name or Time"};
inline constexpr LocalizedString kStreamItemUnderOneSecond{
    "< 1s", "< 1s", "A WORK item's tracked time when it is under one second"};
inline constexpr LocalizedString kStreamShowPages{"Show pages in %@", "Show pages in %@",
                                                  "WORK detail: lists the page and document titles recorded "
                                                  "inside one work item. Placeholder: work item title"};
inline constexpr LocalizedString kStreamHidePages{
    "Hide pages in %@", "Hide pages in %@",
    "WORK detail: collapses the titles listed under one work item. Placeholder: work item title"};
inline constexpr LocalizedString kStreamRemoveItem{
    "Remove from this stream", "Remove from this stream",
    "WORK detail: takes one work item out of the project it is listed under"};
inline constexpr LocalizedString kStreamRemoved{"Removed", "Removed",
                                                "WORK detail: an item taken out of the stream on this page"};
inline constexpr LocalizedString kStreamUndo{"Undo", "Undo", "WORK detail: puts back what was just changed"};
inline constexpr LocalizedString kStreamUndoRemoving{
    "Undo removing %@", "Undo removing %@",
    "Puts a work item back into the WORK project it was removed from. Placeholder: work item title"};
inline constexpr LocalizedString kStreamNothingToUndo{"Nothing to undo", "Nothing to undo",
                                                      "WORK detail: an undo that found nothing left to undo"};
inline constexpr LocalizedString kStreamRemoveFailed{"Couldn't remove from this stream. Try again.",
                                                     "Couldn't remove from this stream. Try again.",
                                                     "WORK detail: a removal that failed"};
inline constexpr LocalizedString kStreamUndoFailed{"Couldn't undo. Try again.", "Couldn't undo. Try again.",
                                                   "WORK detail: an item's undo that failed"};
inline constexpr LocalizedString kStreamWorking{"Saving…", "Saving…",
                                                "WORK detail: an edit of the stream is being written"};
inline constexpr LocalizedString kStreamMergeHistory{"Merge History", "Merge History",
                                                     "WORK detail: the heading of the stream's merges"};
inline constexpr LocalizedString kStreamMergedWith{
    "Merged with %@", "Merged with %@",
    "WORK detail: one merge of the stream. Placeholder: the other stream's name"};
inline constexpr LocalizedString kStreamMergeUndone{"Undone", "Undone",
                                                    "WORK detail: a merge that was undone"};
inline constexpr LocalizedString kStreamUndoMerge{
    "Undo merge with %@", "Undo merge with %@",
    "Reverses a merge from WORK history. Placeholder: project name"};
inline constexpr LocalizedString kStreamUndoMergeFailed{"Couldn't undo merge. Try again.",
                                                        "Couldn't undo merge. Try again.",
                                                        "WORK detail: a merge undo that failed"};
inline constexpr LocalizedString kTitleCancelEditing{"Cancel editing the title", "Cancel editing the title",
                                                     "Screen reader action for the stream title editor"};
inline constexpr LocalizedString kTitleSave{"Save the title", "Save the title",
                                            "Screen reader action for the stream title editor"};
inline constexpr LocalizedString kTitleSaved{"Title saved", "Title saved",
                                             "Screen reader confirmation after saving a stream title"};
inline constexpr LocalizedString kTitleNotSaved{"Title not saved", "Title not saved",
                                                "Screen reader failure after saving a stream title"};
inline constexpr LocalizedString kTitleMergeQuestion{
    "Merge this work with “%@”?", "Merge this work with “%@”?",
    "Stream merge confirmation title. Placeholder: destination stream name"};
inline constexpr LocalizedString kTitleMergeMessage{
    "Everything Orlune has connected to both will be treated as one stream from now on, across your whole "
    "history. Times and totals are recalculated.",
    "Everything Orlune has connected to both will be treated as one stream from now on, across your whole "
    "history. Times and totals are recalculated.",
    "Stream merge confirmation message"};
inline constexpr LocalizedString kTitleMerge{"Merge", "Merge",
                                             "Stream merge confirmation: the button that merges"};
inline constexpr LocalizedString kTitleMergeCancel{
    "Cancel", "Cancel", "Stream merge confirmation: the button that goes back to the name"};
inline constexpr LocalizedString kTitleSuggestionsMore{
    "+%lld more", "+%lld more",
    "Stream title suggestions overflow. Placeholder: additional suggestion count"};
inline constexpr LocalizedString kTitleSuggestions{"Merge suggestions", "Merge suggestions",
                                                   "Stream title editor: the list of streams to merge into"};

}  // namespace orlune
