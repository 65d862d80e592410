#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "services/egress_log_entry.h"

namespace orlune {

// The Privacy page's texts: excluded apps, usage data and the request
// ledger.
namespace privacy_texts {
inline constexpr LocalizedString kExclude{"Exclude these:", "Exclude these:", "Privacy: excluded apps label"};
inline constexpr LocalizedString kExcludeDescription{
    "Apps added here will not be recorded or count towards your time.",
    "Apps added here will not be recorded or count towards your time.", "Privacy: excluded apps description"};
inline constexpr LocalizedString kSearchPlaceholder{"Search installed apps", "Search installed apps",
                                                    "Privacy: search field placeholder"};
inline constexpr LocalizedString kSearchAccessibleName{
    "Search installed apps to exclude", "Search installed apps to exclude", "Privacy: search field, spoken"};
inline constexpr LocalizedString kNoInstalledApps{"No installed apps found.", "No installed apps found.",
                                                  "Privacy: search found nothing"};
inline constexpr LocalizedString kNoExclusions{"No apps are excluded.", "No apps are excluded.",
                                               "Privacy: empty exclusion list"};
inline constexpr LocalizedString kAdd{"Add", "Add", "Privacy: search result action"};
inline constexpr LocalizedString kClearSearch{"Clear search", "Clear search",
                                              "Privacy: spoken name of the search field's clear button"};
inline constexpr LocalizedString kAddSpoken{"Add %@ to excluded apps", "Add %@ to excluded apps",
                                            "Privacy: search result, spoken; %@ is the app's name"};
inline constexpr LocalizedString kRemove{"Remove", "Remove", "Privacy: exclusion row button"};
inline constexpr LocalizedString kExcludedSpoken{"%@, excluded from recording", "%@, excluded from recording",
                                                 "Privacy: exclusion row, spoken; %@ is the app's name"};
inline constexpr LocalizedString kBrowserNote{
    "Private windows are never recorded; this item will exclude any recordings from non-private windows",
    "Private windows are never recorded; this item will exclude any recordings from non-private windows",
    "Privacy: note under an excluded browser"};
inline constexpr LocalizedString kNotSaved{"This change could not be saved, so nothing changed.",
                                           "This change could not be saved, so nothing changed.",
                                           "Privacy: an exclusion write failed"};
inline constexpr LocalizedString kUsage{"Share anonymous usage data", "Share anonymous usage data",
                                        "Privacy and onboarding: usage data switch"};
inline constexpr LocalizedString kUsageDescription{
    "This helps us understand how you navigate the app in order to make improvements. It is fully anonymized "
    "and never includes any data or metrics about your applications or websites used.",
    "This helps us understand how you navigate the app in order to make improvements. It is fully anonymized "
    "and never includes any data or metrics about your applications or websites used.",
    "Privacy and onboarding: usage data description"};
// A build without an analytics key counts and sends nothing.
inline constexpr LocalizedString kUsageUnavailable{
    "This build of Orlune has no analytics service, so it counts and sends no usage data and this switch "
    "stays off.",
    "This build of Orlune has no analytics service, so it counts and sends no usage data and this switch "
    "stays off.",
    "Privacy: usage data description in a build without an analytics key"};
inline constexpr LocalizedString kWhereUnavailable{
    "Nowhere: this build sends no usage data. Every request Orlune does make is in the list below.",
    "Nowhere: this build sends no usage data. Every request Orlune does make is in the list below.",
    "Privacy: usage destination description in a build without an analytics key"};
inline constexpr LocalizedString kWhere{"Where usage data goes", "Where usage data goes",
                                        "Privacy: usage destination label"};
inline constexpr LocalizedString kWhereDescription{
    "Once a day, when usage data is on, Orlune sends its analytics service a random ID, the app and Linux "
    "versions, how many of the last seven days had anything recorded, how often each screen was opened, and "
    "which optional features are on. These requests pass through Orlune’s own connection, so they are in the "
    "list below.",
    "Once a day, when usage data is on, Orlune sends its analytics service a random ID, the app and Linux "
    "versions, how many of the last seven days had anything recorded, how often each screen was opened, and "
    "which optional features are on. These requests pass through Orlune’s own connection, so they are in the "
    "list below.",
    "Privacy: usage destination description"};
inline constexpr LocalizedString kResetID{"Reset ID", "Reset ID", "Privacy: usage ID button"};
inline constexpr LocalizedString kResetIDHelp{"Start a new random ID for usage data",
                                              "Start a new random ID for usage data",
                                              "Privacy: usage ID tooltip"};
inline constexpr LocalizedString kLedger{"Every request Orlune has made", "Every request Orlune has made",
                                         "Privacy: request ledger label"};
inline constexpr LocalizedString kLedgerDescription{
    "The newest requests, oldest pruned. Orlune never sends what it observed — no app names, titles, "
    "addresses, or times. Check it against a network monitor if you like.",
    "The newest requests, oldest pruned. Orlune never sends what it observed — no app names, titles, "
    "addresses, or times. Check it against a network monitor if you like.",
    "Privacy: request ledger description"};
inline constexpr LocalizedString kShow{"Show", "Show", "Privacy: request ledger button"};
inline constexpr LocalizedString kHide{"Hide", "Hide", "Privacy: request ledger button"};
inline constexpr LocalizedString kNoRequests{"No requests yet.", "No requests yet.",
                                             "Privacy: empty request ledger"};
}  // namespace privacy_texts

// The usage-data switch as stored: opt-in, so only "1" is on; an absent
// key or a failed read is off.
bool usageSwitchShownOn(const std::optional<std::string>& storedAnalyticsEnabled, bool readFailed);

// The line under an excluded app: "Added Today 09:30", "Added Mon, Mar 4
// 14:30", or "Added before date tracking" without a date.
std::string exclusionAddedText(std::optional<double> addedAtMs, const std::optional<std::string>& todayKey,
                               const Calendar& zone);

// The search shows a result block only for text other than white space.
bool searchShowsResults(std::string_view text);

// One line of the request ledger as shown.
struct LedgerRow {
  std::int64_t id = 0;
  std::string host;
  std::string purposes;
  std::string clock;  // the user's clock time in the zone ("9:30 AM"), no date
  bool operator==(const LedgerRow&) const = default;
};
std::vector<LedgerRow> ledgerRows(const std::vector<EgressLogEntry>& entries, const Calendar& zone);

}  // namespace orlune
