#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/calendar.h"
#include "base/localization.h"
#include "settings/retention_policy.h"

namespace orlune {

// The Data page's texts.
namespace data_texts {
inline constexpr LocalizedString kStorage{"Storage", "Storage", "Data: row label"};
inline constexpr LocalizedString kStorageDescription{
    "Everything stays on this computer in a single local database.",
    "Everything stays on this computer in a single local database.", "Data: storage description"};
inline constexpr LocalizedString kFileName{"journal.db", "journal.db", "Data: the database file's name"};
inline constexpr LocalizedString kTimeZone{"Time zone", "Time zone", "Data: row label"};
inline constexpr LocalizedString kTimeZoneDescription{
    "Days and hours are recorded in this computer’s time zone.",
    "Days and hours are recorded in this computer’s time zone.", "Data: time zone description"};
inline constexpr LocalizedString kSince{"Since %@", "Since %@",
                                        "Data: the date this computer entered its current time zone"};
inline constexpr LocalizedString kKeep{"Keep history for", "Keep history for", "Data: row label"};
inline constexpr LocalizedString kKeepDescription{
    "Older days are deleted from this computer. Everything is kept unless you choose otherwise.",
    "Older days are deleted from this computer. Everything is kept unless you choose otherwise.",
    "Data: retention description"};
inline constexpr LocalizedString kClearAll{"Clear all data…", "Clear all data…", "Data: erase button"};
inline constexpr LocalizedString kClearTitle{"Clear all journal data?", "Clear all journal data?",
                                             "Data: erase confirmation title"};
inline constexpr LocalizedString kClearMessage{
    "This permanently deletes every recorded day, the request ledger, site names and all local Plan state "
    "from this computer. It does not delete holds already added to your calendar or synced by your calendar "
    "sync. This cannot be undone.",
    "This permanently deletes every recorded day, the request ledger, site names and all local Plan state "
    "from this computer. It does not delete holds already added to your calendar or synced by your calendar "
    "sync. This cannot be undone.",
    "Data: erase confirmation message"};
inline constexpr LocalizedString kClearData{"Clear data", "Clear data", "Data: erase confirmation button"};
inline constexpr LocalizedString kCancel{"Cancel", "Cancel", "Settings: confirmation cancel button"};
inline constexpr LocalizedString kRetentionMessage{"This cannot be undone.", "This cannot be undone.",
                                                   "Data: retention confirmation message"};
inline constexpr LocalizedString kDeleteOlder{"Delete older days", "Delete older days",
                                              "Data: retention confirmation button"};
inline constexpr LocalizedString kClearing{"Clearing all data…", "Clearing all data…", "Data: erase running"};
inline constexpr LocalizedString kCleared{"All data was cleared.", "All data was cleared.",
                                          "Data: erase done"};
inline constexpr LocalizedString kClearRefused{
    "Another cleanup is running, so nothing was cleared. Try again in a moment.",
    "Another cleanup is running, so nothing was cleared. Try again in a moment.", "Data: erase refused"};
inline constexpr LocalizedString kClearFailed{"Clearing failed, so your data was kept. Try again.",
                                              "Clearing failed, so your data was kept. Try again.",
                                              "Data: erase failed"};
inline constexpr LocalizedString kClearUnavailable{
    "Clearing is not available right now, so nothing was cleared.",
    "Clearing is not available right now, so nothing was cleared.", "Data: erase without planning"};
}  // namespace data_texts

// The retention choices in the picker's order, with their plain labels.
inline constexpr std::array<RetentionPolicy, 4> kRetentionChoices{
    RetentionPolicy::forever, RetentionPolicy::thirtyDays, RetentionPolicy::ninetyDays,
    RetentionPolicy::oneYear};
std::string_view retentionLabel(RetentionPolicy policy);

// A choice applies at once only when it is known to delete no day; a count
// that could not be read asks, like one that deletes days.
bool retentionChoiceAsks(std::optional<std::int64_t> affectedDays);

// "Delete 3 recorded days?" / "Delete 1 recorded day?"; the generic "Delete
// older days?" when the count is unknown.
std::string retentionConfirmationTitle(std::optional<std::int64_t> affectedDays);

// The zone's long generic name in the locale ("Central European Time
// (Europe/Berlin)"); the identifier alone when ICU has no such name or it is
// the identifier.
std::string timeZoneDisplayName(std::string_view zoneID, std::string_view locale);

// "Since Mar 5, 2024": the local day of the instant in the zone, with the
// localized "Since %@".
std::string timeZoneSinceText(std::int64_t epochMs, const Calendar& zone, const Localizer& localizer);

// How the last "Clear all data" ended, and the line the page shows for it.
enum class ClearAllStatus { idle, running, cleared, refused, failed, unavailable };
std::optional<LocalizedString> clearAllStatusText(ClearAllStatus status);
// Whether the button may start another erase.
inline bool clearAllEnabled(ClearAllStatus status) { return status != ClearAllStatus::running; }

}  // namespace orlune
