#include <gtest/gtest.h>

#include "database/records/block.h"
#include "profile/daily_facts/you_profile_activity.h"

namespace orlune::YouProfileAnalytics {
namespace {

// Owns thing 1 by stream 10 only from instant 100 on; knows no other thing.
class FakeStreamOwners final : public StreamOwnerLookup {
 public:
  std::optional<std::int64_t> owner(std::int64_t thingID, std::int64_t start, std::int64_t) const override {
    if (thingID == 1 && start >= 100) return 10;
    return std::nullopt;
  }
};

Block blockOf(std::optional<std::string> workType) {
  Block b;
  b.id = 1;
  b.start = 100;
  b.end = 200;
  b.bundleID = "org.gnome.Terminal";
  b.workType = std::move(workType);
  return b;
}

TEST(YouProfileActivityFromBlock, ModesAndFlowKindsByWorkType) {
  struct Case {
    std::optional<std::string> workType;
    ActivityMode mode;
    FlowKind flow;
  };
  const std::vector<Case> cases{
      {"Meeting", ActivityMode::meetings, FlowKind::other},
      {"Chatting", ActivityMode::messaging, FlowKind::other},
      {"Coding", ActivityMode::output, FlowKind::creating},
      {"Writing", ActivityMode::output, FlowKind::creating},
      {"Designing", ActivityMode::output, FlowKind::creating},
      {"Reading", ActivityMode::intake, FlowKind::consuming},
      {"Searching", ActivityMode::intake, FlowKind::consuming},
      {"Watching", ActivityMode::intake, FlowKind::consuming},
      {"Listening", ActivityMode::intake, FlowKind::consuming},
      {"Planning", ActivityMode::intake, FlowKind::other},
      {"Unclassified", ActivityMode::intake, FlowKind::other},
      {"coding", ActivityMode::intake, FlowKind::other},
      {"", ActivityMode::intake, FlowKind::other},
      {std::nullopt, ActivityMode::intake, FlowKind::other},
  };
  const FakeStreamOwners owners;
  for (const auto& c : cases) {
    const auto a = activityFromBlock(blockOf(c.workType), owners);
    EXPECT_EQ(a.mode, c.mode) << c.workType.value_or("(none)");
    EXPECT_EQ(a.flowKind, c.flow) << c.workType.value_or("(none)");
  }
}

TEST(YouProfileActivityFromBlock, StreamAppAndSiteKeys) {
  const FakeStreamOwners owners;
  Block b = blockOf("Coding");
  EXPECT_EQ(activityFromBlock(b, owners).appKey, "org.gnome.Terminal");
  EXPECT_FALSE(activityFromBlock(b, owners).streamID);  // no thing
  b.thingID = 1;
  b.siteDomain = "docs.example.com";
  b.terminalAgent = TerminalAgent::codex;
  const auto a = activityFromBlock(b, owners);
  EXPECT_EQ(a.interval, (Interval{100, 200}));
  EXPECT_EQ(a.streamID, 10);
  EXPECT_EQ(a.appKey, "agent:codex");
  EXPECT_EQ(a.browserSiteKey, "docs.example.com");
  b.start = 50;
  b.terminalAgent = TerminalAgent::claudeCode;
  EXPECT_FALSE(activityFromBlock(b, owners).streamID);
  EXPECT_EQ(activityFromBlock(b, owners).appKey, "agent:claude_code");
}

}  // namespace
}  // namespace orlune::YouProfileAnalytics
