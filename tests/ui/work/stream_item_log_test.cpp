#include "ui/work/stream_item_log.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(StreamItemLogTest, HeadingsPickColumnAndDirection) {
  using C = WorkItemLogColumn;
  struct Case {
    StreamItemLogSort from;
    C picked;
    StreamItemLogSort expected;
  };
  const Case cases[] = {
      {{C::time, false}, C::name, {C::name, true}},
      {{C::name, true}, C::name, {C::name, false}},
      {{C::name, false}, C::time, {C::time, false}},
      {{C::time, false}, C::time, {C::time, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.from.selecting(c.picked), c.expected);
}

TEST(StreamItemLogTest, PagesWorthUnfolding) {
  const ItemTitleTimes titles = {
      {1, {{"Spec", 5000}}},                    // only its own label
      {2, {{"Spec", 5000}, {"Budget", 5000}}},  // two titles, equal times
      {3, {{"b page", 1000}, {"A page", 1000}, {"a page", 1000}, {"Long", 9000}}},
      {4, {}},
      {5, {{"Other", 10}}},
  };
  auto names = [](const std::vector<WorkItemPage>& pages) {
    std::vector<std::string> out;
    for (const auto& p : pages) out.push_back(p.title);
    return out;
  };
  EXPECT_TRUE(streamItemPages(1, "Spec", titles, {}).empty());
  EXPECT_EQ(names(streamItemPages(2, "Spec", titles, {})), (std::vector<std::string>{"Budget", "Spec"}));
  EXPECT_EQ(names(streamItemPages(3, "x", titles, {})),
            (std::vector<std::string>{"Long", "A page", "a page", "b page"}));
  EXPECT_TRUE(streamItemPages(3, "x", titles, {3}).empty()) << "removed";
  EXPECT_TRUE(streamItemPages(4, "x", titles, {}).empty());
  EXPECT_TRUE(streamItemPages(9, "x", titles, {}).empty());

  auto entries = [](std::vector<std::int64_t> ids) {
    std::vector<WorkItemLogEntry> out;
    for (auto id : ids) out.push_back({{id, id == 5 ? "Other" : "Spec", "doc"}, 1});
    return out;
  };
  EXPECT_FALSE(streamItemLogReservesDisclosure(entries({1, 4, 5}), {}, titles));
  EXPECT_TRUE(streamItemLogReservesDisclosure(entries({1, 2}), {}, titles));
  EXPECT_FALSE(streamItemLogReservesDisclosure(entries({1, 2}), {2}, titles))
      << "a removed item does not count";
}

TEST(StreamItemLogTest, ContentBodiesAndDurations) {
  using L = StreamItemLogContent;
  EXPECT_EQ(streamItemLogContent(false, false, false), L::noItemsRecorded);
  EXPECT_EQ(streamItemLogContent(false, true, true), L::list);
  EXPECT_EQ(streamItemLogContent(true, false, false), L::noItemsInPeriod);
  using B = StreamDetailBody;
  EXPECT_EQ(streamDetailBody(true, true, true), B::loadFailed);
  EXPECT_EQ(streamDetailBody(false, true, true), B::card);
  EXPECT_EQ(streamDetailBody(false, true, false), B::nothing);
  EXPECT_EQ(streamDetailBody(false, false, true), B::loading);
  const Localizer localizer;
  EXPECT_EQ(streamItemDurationText(999, localizer), "< 1s");
  EXPECT_EQ(streamItemDurationText(1000, localizer), "1s");
}

}  // namespace
}  // namespace orlune
