#include "ui/settings/privacy_page_model.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

TEST(PrivacyPageModelTest, UsageDataIsOnOnlyOnceTheUserSaidYes) {
  struct Case {
    std::optional<std::string> stored;
    bool readFailed;
    bool on;
  };
  const Case cases[] = {
      {std::nullopt, false, false}, {"0", false, false}, {"1", false, true},
      {"yes", false, false},        {"", false, false},  {"1", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(usageSwitchShownOn(c.stored, c.readFailed), c.on)
        << c.stored.value_or("<absent>") << c.readFailed;
  }
}

TEST(PrivacyPageModelTest, ExclusionDateLines) {
  const Calendar berlin = *Calendar::inZone("Europe/Berlin");
  // 2025-03-04 08:30 UTC = 09:30 in Berlin.
  const double tuesday = 1741077000000.0;
  struct Case {
    std::optional<double> addedAt;
    std::string today;
    std::string text;
  };
  const Case cases[] = {
      {tuesday, "2025-03-04", "Added Today 9:30 AM"},
      {tuesday, "2025-03-05", "Added Yesterday 9:30 AM"},
      {tuesday + 0.6, "2025-03-04", "Added Today 9:30 AM"},
      {tuesday, "2025-03-10", "Added Tue, Mar 4 9:30 AM"},
      {std::nullopt, "2025-03-04", "Added before date tracking"},
  };
  for (const auto& c : cases) EXPECT_EQ(exclusionAddedText(c.addedAt, c.today, berlin), c.text) << c.today;
}

TEST(PrivacyPageModelTest, OnlyTextBesidesWhiteSpaceSearches) {
  EXPECT_FALSE(searchShowsResults(""));
  EXPECT_FALSE(searchShowsResults(" \n\t "));
  EXPECT_TRUE(searchShowsResults(" saf "));
}

EgressLogEntry ledgerEntry(std::int64_t id, std::int64_t ms, std::string purpose, std::string host) {
  return {id, system_clock::time_point(milliseconds(ms)), std::move(purpose), std::move(host), 10};
}

TEST(PrivacyPageModelTest, LedgerGroupsByHostAndMinuteNewestFirst) {
  const Calendar utc = Calendar::utc();
  const std::int64_t minute = 1741077000000;  // 08:30 UTC
  const std::vector<EgressLogEntry> entries{
      ledgerEntry(1, minute + 1000, "site-icon", "a.example"),
      ledgerEntry(2, minute + 2000, "page-metadata", "a.example"),
      ledgerEntry(3, minute + 3000, "page-metadata", "a.example"),
      ledgerEntry(4, minute + 60000, "site-icon", "a.example"),     // the next minute
      ledgerEntry(5, minute + 4000, "site-icon", "b.example"),      // another host
      ledgerEntry(6, minute - 86400000, "site-icon", "c.example"),  // a day earlier: time only
  };
  const std::vector<LedgerRow> expected{
      {4, "a.example", "site-icon", "8:31 AM"},
      {5, "b.example", "site-icon", "8:30 AM"},
      {3, "a.example", "site-icon, page-metadata", "8:30 AM"},
      {6, "c.example", "site-icon", "8:30 AM"},
  };
  EXPECT_EQ(ledgerRows(entries, utc), expected);
  EXPECT_TRUE(ledgerRows({}, utc).empty());
}

}  // namespace
}  // namespace orlune
