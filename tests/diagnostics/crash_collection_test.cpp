#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "diagnostics/crash_call_stack.h"
#include "diagnostics/crash_collector.h"
#include "diagnostics/crash_summary_from_input.h"

namespace orlune {
namespace {

using nlohmann::ordered_json;
using Frames = std::vector<CrashSummary::Frame>;

ordered_json frameNode(const char* image, std::int64_t offset, std::vector<ordered_json> sub = {}) {
  ordered_json node = {{"binaryName", image}, {"offsetIntoBinaryTextSegment", offset}};
  if (!sub.empty()) node["subFrames"] = sub;
  return node;
}

std::string tree(std::vector<ordered_json> stacks) { return ordered_json{{"callStacks", stacks}}.dump(); }

ordered_json attributedStack(ordered_json root) {
  return {{"threadAttributed", true},
          {"threadName", "main"},
          {"queueName", "q"},
          {"callStackRootFrames", {root}}};
}

Frames framesOf(const std::string& json) {
  const auto stack = attributedCallStack(json);
  return stack ? crashFrames(*stack) : Frames{};
}

TEST(CrashCallStackTest, PicksTheAttributedThreadAndWalksFirstSubFrames) {
  const ordered_json other = {{"threadAttributed", false}, {"callStackRootFrames", {frameNode("other", 1)}}};
  const ordered_json root = frameNode(
      "orlune", 10, {frameNode("libc.so.6", 20, {frameNode("deep", 30)}), frameNode("ignored", 99)});
  EXPECT_EQ(framesOf(tree({other, attributedStack(root)})),
            (Frames{{"orlune", 10}, {"libc.so.6", 20}, {"deep", 30}}));
  EXPECT_EQ(framesOf(tree({other})), Frames{});
  EXPECT_EQ(attributedCallStack(tree({other})), std::nullopt);
}

TEST(CrashCallStackTest, FramesWithoutUsableOffsetsAreSkippedButTheWalkGoesOn) {
  ordered_json noOffset = {{"binaryName", "skipped"}, {"subFrames", {frameNode("kept", 5)}}};
  EXPECT_EQ(framesOf(tree({attributedStack(noOffset)})), (Frames{{"kept", 5}}));
  ordered_json negative = frameNode("neg", -4, {frameNode("kept", 6)});
  EXPECT_EQ(framesOf(tree({attributedStack(negative)})), (Frames{{"kept", 6}}));
  ordered_json tooFar =
      frameNode("far", (std::int64_t{1} << 48) + 1, {frameNode("edge", std::int64_t{1} << 48)});
  EXPECT_EQ(framesOf(tree({attributedStack(tooFar)})), (Frames{{"edge", std::uint64_t{1} << 48}}));
  ordered_json badName = frameNode("has space", 7, {frameNode(std::string(101, 'a').c_str(), 8)});
  EXPECT_EQ(framesOf(tree({attributedStack(badName)})), (Frames{{"unknown", 7}, {"unknown", 8}}));
  ordered_json emptyNode = ordered_json::object();
  EXPECT_EQ(framesOf(tree({attributedStack(emptyNode)})), Frames{});
}

TEST(CrashCallStackTest, DeepChainsGiveTheFirstSixtyFour) {
  ordered_json node = frameNode("f", 99);
  for (int i = 98; i >= 0; --i) node = frameNode("f", i, {node});
  const Frames frames = framesOf(tree({attributedStack(node)}));
  ASSERT_EQ(frames.size(), 64u);
  EXPECT_EQ(frames.back().offset, 63u);

  // Deeper than the parser takes: the nesting past its bound is left out.
  std::string deep = R"({"callStacks":[{"threadAttributed":true,"callStackRootFrames":[)";
  for (int i = 0; i < 400; ++i) deep += R"({"binaryName":"d","offsetIntoBinaryTextSegment":1,"subFrames":[)";
  deep += "{}";
  for (int i = 0; i < 400; ++i) deep += "]}";
  deep += "]}]}";
  EXPECT_EQ(framesOf(deep).size(), 64u);
}

TEST(CrashCallStackTest, OtherShapesGiveNoStack) {
  for (const char* json : {"not json", "[]", "{}", R"({"callStacks":{}})", R"({"callStacks":[1]})",
                           R"({"callStacks":[{"threadAttributed":"true"}]})"}) {
    EXPECT_EQ(attributedCallStack(json), std::nullopt) << json;
  }
}

TEST(CrashSummaryFromInputTest, BuildsEveryFieldThroughTheRules) {
  CrashDiagnosticInput input;
  input.appVersion = "1.4.2";
  input.appBuild = "87";
  input.osVersion = "12.11.0";
  input.platformArchitecture = "x86_64";
  input.exceptionType = 1;
  input.exceptionCode = -1;
  input.signal = 11;
  input.crashedAtMs = 1'717'171'717'000;
  input.objectiveCExceptionMessage = "failed at /home/jane/x";
  input.terminationReason = "killed";
  input.callStackTree = tree({attributedStack(frameNode("orlune", 42))});

  const CrashSummary s = crashSummaryFromInput(input);
  EXPECT_EQ(s.appVersion, "1.4.2");
  EXPECT_EQ(s.macOSVersion, "12.11.0");
  EXPECT_EQ(s.architecture, ReportArchitecture::x86);
  EXPECT_EQ(s.exceptionCode, "0xffffffffffffffff");
  EXPECT_EQ(s.crashedAt, "2024-05-31T16:08:37Z");
  EXPECT_EQ(s.exceptionMessage, "failed at [redacted]");
  EXPECT_EQ(s.terminationReason, "killed");
  EXPECT_EQ(s.threadName, "main");
  EXPECT_EQ(s.queueName, "q");
  EXPECT_EQ(s.frames, (Frames{{"orlune", 42}}));
}

TEST(CrashSummaryFromInputTest, ArchitecturesCodesAndRanges) {
  const struct {
    std::optional<std::string> text;
    ReportArchitecture expected;
  } architectures[] = {{"arm64", ReportArchitecture::arm64},       {"arm64e", ReportArchitecture::arm64},
                       {"x86_64", ReportArchitecture::x86},        {"x86_64h", ReportArchitecture::x86},
                       {"ARM64", ReportArchitecture::unknown},     {"i386", ReportArchitecture::unknown},
                       {std::nullopt, ReportArchitecture::unknown}};
  for (const auto& c : architectures) {
    CrashDiagnosticInput input;
    input.platformArchitecture = c.text;
    EXPECT_EQ(crashSummaryFromInput(input).architecture, c.expected) << c.text.value_or("<none>");
  }
  const struct {
    std::int64_t code;
    const char* expected;
  } codes[] = {{0, "0x0"}, {4096, "0x1000"}, {-1, "0xffffffffffffffff"}};
  for (const auto& c : codes) {
    CrashDiagnosticInput input;
    input.exceptionCode = c.code;
    EXPECT_EQ(crashSummaryFromInput(input).exceptionCode, c.expected);
  }
  CrashDiagnosticInput input;
  input.exceptionType = 300;
  input.signal = 0;
  input.callStackTree = "[not json";
  input.appVersion = "x";
  const CrashSummary s = crashSummaryFromInput(input);
  EXPECT_EQ(s.exceptionType, std::nullopt);
  EXPECT_EQ(s.signal, std::nullopt);
  EXPECT_EQ(s.exceptionMessage, std::nullopt);
  EXPECT_EQ(s.appVersion, "unknown");
  EXPECT_TRUE(s.frames.empty());
  EXPECT_EQ(s.threadName, std::nullopt);
}

TEST(CrashCollectorTest, DeliversAllCrashesOnceInOrderUnderTheirPayloadsTimes) {
  std::vector<std::vector<DeliveredCrash>> deliveries;
  const CrashCollector collector(
      [&](std::vector<DeliveredCrash> crashes) { deliveries.push_back(std::move(crashes)); });

  collector.collect({});
  collector.collect({CrashDiagnosticPayload{1000, {}}});
  EXPECT_TRUE(deliveries.empty());

  CrashDiagnosticInput a;
  a.signal = 11;
  a.crashedAtMs = 5;  // the payload's time wins
  CrashDiagnosticInput b;
  b.signal = 6;
  CrashDiagnosticInput c;
  c.signal = 4;
  collector.collect({CrashDiagnosticPayload{2'000'000, {a, b}}, CrashDiagnosticPayload{3'000'000, {c}}});
  ASSERT_EQ(deliveries.size(), 1u);
  const auto& crashes = deliveries.front();
  ASSERT_EQ(crashes.size(), 3u);
  EXPECT_EQ(crashes[0].summary.signal, 11);
  EXPECT_EQ(crashes[1].summary.signal, 6);
  EXPECT_EQ(crashes[2].summary.signal, 4);
  EXPECT_EQ(crashes[0].crashedAtMs, 2'000'000);
  EXPECT_EQ(crashes[1].summary.crashedAt, "1970-01-01T00:33:20Z");
  EXPECT_EQ(crashes[2].crashedAtMs, 3'000'000);
}

}  // namespace
}  // namespace orlune
