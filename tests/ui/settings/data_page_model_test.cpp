#include "ui/settings/data_page_model.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(DataPageModelTest, RetentionAsksUnlessNoDayIsKnownToGo) {
  struct Case {
    std::optional<std::int64_t> count;
    bool asks;
    std::string title;
  };
  const Case cases[] = {
      {0, false, "Delete 0 recorded days?"},
      {1, true, "Delete 1 recorded day?"},
      {2, true, "Delete 2 recorded days?"},
      {12345, true, "Delete 12345 recorded days?"},
      // A count that could not be read never purges unconfirmed.
      {std::nullopt, true, "Delete older days?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(retentionChoiceAsks(c.count), c.asks) << c.title;
    EXPECT_EQ(retentionConfirmationTitle(c.count), c.title);
  }
}

TEST(DataPageModelTest, RetentionChoicesInPickerOrder) {
  std::vector<std::string_view> labels;
  for (RetentionPolicy policy : kRetentionChoices) labels.push_back(retentionLabel(policy));
  EXPECT_EQ(labels, (std::vector<std::string_view>{"Forever", "30 days", "90 days", "1 year"}));
}

TEST(DataPageModelTest, ZoneNamesAndTheSinceLine) {
  struct Case {
    std::string zone;
    std::string text;
  };
  const Case cases[] = {
      {"Europe/Berlin", "Central European Time (Europe/Berlin)"},
      {"America/New_York", "Eastern Time (America/New_York)"},
      // No generic name (an offset only) or not a zone ICU knows: the id.
      {"Etc/GMT+3", "Etc/GMT+3"},
      {"Mars/Olympus_Mons", "Mars/Olympus_Mons"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(timeZoneDisplayName(c.zone, "en_US"), c.text) << c.zone;

  Localizer localizer;
  // 2024-03-04 23:30 UTC is already March 5 in Berlin.
  const std::int64_t instant = 1709595000000;
  EXPECT_EQ(timeZoneSinceText(instant, *Calendar::inZone("Europe/Berlin"), localizer), "Since Mar 5, 2024");
  EXPECT_EQ(timeZoneSinceText(instant, Calendar::utc(), localizer), "Since Mar 4, 2024");
}

TEST(DataPageModelTest, ClearAllShowsThatItRunsAndHowItEnded) {
  EXPECT_EQ(clearAllStatusText(ClearAllStatus::idle), std::nullopt);
  for (ClearAllStatus status : {ClearAllStatus::running, ClearAllStatus::cleared, ClearAllStatus::refused,
                                ClearAllStatus::failed, ClearAllStatus::unavailable}) {
    ASSERT_TRUE(clearAllStatusText(status).has_value());
  }
  // Only a cleanup that ran says cleared.
  for (ClearAllStatus status :
       {ClearAllStatus::refused, ClearAllStatus::failed, ClearAllStatus::unavailable}) {
    EXPECT_NE(clearAllStatusText(status)->key, data_texts::kCleared.key);
  }
  EXPECT_FALSE(clearAllEnabled(ClearAllStatus::running));
  EXPECT_TRUE(clearAllEnabled(ClearAllStatus::failed));
}

}  // namespace
}  // namespace orlune
