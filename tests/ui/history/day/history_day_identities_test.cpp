#include "ui/history/day/history_day_identities.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace orlune {
namespace {

TEST(HistoryDayIdentities, StretchIdsArePlainDecimalWithTheirSigns) {
  const std::vector<std::pair<HistoryStretchIdentity, std::string>> cases = {
      {{7, 1000}, "7:1000"},
      {{-3, -1000}, "-3:-1000"},
      {{0, 0}, "0:0"},
      {{INT64_MAX, INT64_MIN}, "9223372036854775807:-9223372036854775808"},
  };
  for (const auto& [identity, id] : cases) EXPECT_EQ(identity.id(), id);
}

TEST(HistoryDayIdentities, IdentitiesDifferByEveryField) {
  const HistoryStretchIdentity s{5, 1000};
  const HistoryStretchIdentity t{5, 1001};
  EXPECT_NE(s, t);
  EXPECT_NE(HistoryDayDetailAnchor::stretchCard(s), HistoryDayDetailAnchor::stretchTail(s));
  EXPECT_NE(HistoryDayFocus::source(s), HistoryDayFocus::tail(s));
  EXPECT_NE(HistoryDayFocus::detailClose(HistoryDayDetailIdentity::day()),
            HistoryDayFocus::detailClose(HistoryDayDetailIdentity::ofStretch(s)));

  const std::unordered_set<HistoryDayDetailAnchor> anchors = {
      HistoryDayDetailAnchor::day(), HistoryDayDetailAnchor::stretchCard(s),
      HistoryDayDetailAnchor::stretchTail(s), HistoryDayDetailAnchor::companion(s),
      HistoryDayDetailAnchor::stretchCard(t)};
  EXPECT_EQ(anchors.size(), 5u);
  const std::unordered_set<HistoryDayFocus> focuses = {
      HistoryDayFocus::day(), HistoryDayFocus::source(s), HistoryDayFocus::tail(s),
      HistoryDayFocus::companion(s), HistoryDayFocus::source(t)};
  EXPECT_EQ(focuses.size(), 5u);
}

TEST(HistoryDayIdentities, AnchorsNameTheirDetailAndFocusesTheirStretch) {
  const HistoryStretchIdentity s{2, -40};
  for (const auto& anchor : {HistoryDayDetailAnchor::stretchCard(s), HistoryDayDetailAnchor::stretchTail(s),
                             HistoryDayDetailAnchor::companion(s)}) {
    EXPECT_EQ(anchor.detail(), HistoryDayDetailIdentity::ofStretch(s));
  }
  EXPECT_EQ(HistoryDayDetailAnchor::day().detail(), HistoryDayDetailIdentity::day());

  for (const auto& focus :
       {HistoryDayFocus::source(s), HistoryDayFocus::tail(s), HistoryDayFocus::companion(s)}) {
    ASSERT_NE(focus.stretchOf(), nullptr);
    EXPECT_EQ(*focus.stretchOf(), s);
  }
  EXPECT_EQ(HistoryDayFocus::day().stretchOf(), nullptr);
  EXPECT_EQ(HistoryDayFocus::detailClose(HistoryDayDetailIdentity::ofStretch(s)).stretchOf(), nullptr);
}

}  // namespace
}  // namespace orlune
