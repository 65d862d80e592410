#pragma once

#include <string>
#include <string_view>

#include "base/localization.h"
#include "model/streams/designation_candidate.h"

namespace orlune {

namespace designation_texts {
inline constexpr LocalizedString kCategory{"Category", "Category",
                                           "Personal and work settings: caption of an item's category menu"};
inline constexpr LocalizedString kNotSeen{"Not seen in the last 30 days", "Not seen in the last 30 days",
                                          "Personal and work settings: an item with no recent time"};
inline constexpr LocalizedString kUntitledCalendar{
    "Untitled calendar", "Untitled calendar",
    "Personal and work settings: a calendar whose name is not known"};
inline constexpr LocalizedString kPersonalFolders{"Personal folders", "Personal folders",
                                                  "Personal and work settings: label of the folder list"};
inline constexpr LocalizedString kPersonalFoldersDescription{
    "Documents in these folders always count as personal. Elsewhere, folder names like Taxes or School still "
    "mark a document personal.",
    "Documents in these folders always count as personal. Elsewhere, folder names like Taxes or School still "
    "mark a document personal.",
    "Personal and work settings: description of the folder list"};
inline constexpr LocalizedString kAddFolder{
    "Add Folder…", "Add Folder…", "Personal and work settings: button that opens the folder chooser"};
inline constexpr LocalizedString kNoPersonalFolders{"No personal folders.", "No personal folders.",
                                                    "Personal and work settings: the folder list is empty"};
inline constexpr LocalizedString kRemove{"Remove", "Remove",
                                         "Personal and work settings: removes one personal folder"};
inline constexpr LocalizedString kAdd{"Add", "Add",
                                      "Personal and work settings: confirm button of the folder chooser"};
}  // namespace designation_texts

// The name a candidate is shown by: its name when it has a non-empty one,
// else "Untitled calendar" for a calendar and the key for a site or an app.
std::string designationCandidateDisplayName(const DesignationCandidate& candidate,
                                            const Localizer& localizer = Localizer{});

// The line under the name: "Not seen in the last 30 days" below 1 ms of
// recent time, else the compact duration ("45s", "12m", "1h 5m").
std::string designationCandidateTimeLine(const DesignationCandidate& candidate,
                                         const Localizer& localizer = Localizer{});

// The last component of a folder path ("/home/a/Taxes/" → "Taxes"); "/"
// for the root.
std::string folderDisplayName(std::string_view path);

// The path with the home folder written "~" ("/home/a/Taxes" →
// "~/Taxes"); a path outside it, or a home of "" or "/", unchanged.
std::string tildeAbbreviatedPath(std::string_view path, std::string_view home);

}  // namespace orlune
