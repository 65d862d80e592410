#include "diagnostics/crash_summary_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace orlune {
namespace {

using nlohmann::ordered_json;

CrashDecodingError decodingError(const std::string& json) {
  try {
    decodeCrashSummaryText(json);
  } catch (const CrashDecodingFailure& failure) {
    return failure.error();
  }
  ADD_FAILURE() << "decoded: " << json;
  return CrashDecodingError::notAnObject;
}

TEST(CrashSummaryJsonTest, EncodesAllThirteenKeysSortedWithNulls) {
  CrashSummary s;
  s.appVersion = "1.0";
  s.frames = {{"orlune", 16}};
  EXPECT_EQ(crashSummaryJsonText(s),
            R"({"appBuild":"unknown","appVersion":"1.0","architecture":"unknown","crashedAt":null,)"
            R"("exceptionCode":null,"exceptionMessage":null,"exceptionType":null,)"
            R"("frames":[{"image":"orlune","offset":16}],"macOSVersion":"unknown","queueName":null,)"
            R"("signal":null,"terminationReason":null,"threadName":null})");
}

TEST(CrashSummaryJsonTest, RoundTripsAFullSummary) {
  CrashSummary s;
  s.appVersion = "1.4.2";
  s.appBuild = "87";
  s.macOSVersion = "12.11.0";
  s.architecture = ReportArchitecture::arm64;
  s.exceptionType = 10;
  s.exceptionCode = "0xffffffffffffffff";
  s.signal = 6;
  s.crashedAt = "2024-05-31T16:08:37Z";
  s.exceptionMessage = "bad alloc";
  s.terminationReason = "reason";
  s.threadName = "main";
  s.queueName = "q";
  s.frames = {{"a", 1}, {"unknown", 1ull << 48}};
  EXPECT_EQ(decodeCrashSummaryText(crashSummaryJsonText(s)), s);
}

TEST(CrashSummaryJsonTest, DecodingRepairsValuesThatBreakARule) {
  const CrashSummary s = decodeCrashSummaryText(
      R"j({"frames":[{"image":"has space","offset":3}],"exceptionType":300,"signal":65,)j"
      R"j("architecture":"ARM64","appVersion":"1.4-beta","crashedAt":"yesterday","exceptionCode":"0x0001f",)j"
      R"j("macOSVersion":"macOS 14.5 (23F79)","exceptionMessage":"see http://x.y","queueName":null})j");
  EXPECT_EQ(s.appVersion, "unknown");
  EXPECT_EQ(s.appBuild, "unknown");  // missing
  EXPECT_EQ(s.architecture, ReportArchitecture::unknown);
  EXPECT_EQ(s.exceptionType, std::nullopt);
  EXPECT_EQ(s.signal, std::nullopt);
  EXPECT_EQ(s.crashedAt, std::nullopt);
  EXPECT_EQ(s.exceptionCode, "0x1f");
  EXPECT_EQ(s.macOSVersion, "14.5.0");
  EXPECT_EQ(s.exceptionMessage, "see [redacted]");
  EXPECT_EQ(s.frames, (std::vector<CrashSummary::Frame>{{"unknown", 3}}));
}

TEST(CrashSummaryJsonTest, DecodingFailsOnlyOnStructure) {
  const struct {
    const char* json;
    CrashDecodingError error;
  } cases[] = {
      {R"([])", CrashDecodingError::notAnObject},
      {R"({"appVersion":"1"})", CrashDecodingError::missingKey},
      {R"({"frames":{}})", CrashDecodingError::wrongType},
      {R"({"frames":[1]})", CrashDecodingError::notAnObject},
      {R"({"frames":[{"offset":1}]})", CrashDecodingError::missingKey},
      {R"({"frames":[{"image":"a"}]})", CrashDecodingError::missingKey},
      {R"({"frames":[{"image":1,"offset":1}]})", CrashDecodingError::wrongType},
      {R"({"frames":[{"image":"a","offset":-1}]})", CrashDecodingError::wrongType},
      {R"({"frames":[{"image":"a","offset":1.5}]})", CrashDecodingError::wrongType},
      {R"({"frames":[{"image":"a","offset":281474976710657}]})", CrashDecodingError::offsetOutOfRange},
      {R"({"frames":[],"signal":"11"})", CrashDecodingError::wrongType},
      {R"({"frames":[],"appVersion":1})", CrashDecodingError::wrongType},
      {R"({"frames":[],"architecture":64})", CrashDecodingError::wrongType},
      {R"({"frames":[],"exceptionType":1e30})", CrashDecodingError::wrongType},
      {R"({"frames":[] trailing)", CrashDecodingError::notAnObject},
  };
  for (const auto& c : cases) EXPECT_EQ(decodingError(c.json), c.error) << c.json;

  try {
    decodeCrashSummaryText(R"({"frames":[{"image":"a","offset":281474976710657}]})");
  } catch (const CrashDecodingFailure& failure) {
    EXPECT_EQ(failure.key(), "offset");
    EXPECT_STREQ(failure.what(), "Offset out of range");
  }
}

TEST(CrashSummaryJsonTest, DecodingKeepsTheFirstSixtyFourFrames) {
  ordered_json value = {{"frames", ordered_json::array()}};
  for (int i = 0; i < 70; ++i) value["frames"].push_back({{"image", "a"}, {"offset", i}});
  const CrashSummary s = decodeCrashSummary(value);
  ASSERT_EQ(s.frames.size(), 64u);
  EXPECT_EQ(s.frames.back().offset, 63u);
  // Integral numbers written with a fraction part are whole numbers.
  EXPECT_EQ(decodeCrashSummaryText(R"({"frames":[],"signal":11.0})").signal, 11);
}

}  // namespace
}  // namespace orlune
