#include "database/records/block_json.h"

#include <gtest/gtest.h>

#include "database/sql/sql_error.h"

namespace orlune {
namespace {

TEST(BlockJsonTest, TypingOnsetShapes) {
  EXPECT_EQ(encodeTypingOnsetJson(TypingOnset::milliseconds(1500)), R"({"milliseconds":{"_0":1500}})");
  EXPECT_EQ(encodeTypingOnsetJson(TypingOnset::measuredNoTyping()), R"({"measuredNoTyping":{}})");
  EXPECT_EQ(decodeTypingOnsetJson(R"({"milliseconds":{"_0":7}})"), TypingOnset::milliseconds(7));
  EXPECT_EQ(decodeTypingOnsetJson(R"({"measuredNoTyping":{},"other":1})"), TypingOnset::measuredNoTyping());
  for (const char* bad : {"{}", R"({"measuredNoTyping":{},"milliseconds":{"_0":1}})"}) {
    try {
      decodeTypingOnsetJson(bad);
      ADD_FAILURE() << bad;
    } catch (const DecodingError& e) {
      EXPECT_NE(std::string(e.what()).find("Invalid number of keys found, expected one."), std::string::npos)
          << e.what();
    }
  }
  EXPECT_THROW(decodeTypingOnsetJson(R"({"milliseconds":{}})"), DecodingError);
  EXPECT_THROW(decodeTypingOnsetJson("[1]"), DecodingError);
  EXPECT_THROW(decodeTypingOnsetJson("not json"), DecodingError);
}

TEST(BlockJsonTest, BlocksRoundTripWithFieldNameKeys) {
  Block b;
  b.id = 3;
  b.start = 10;
  b.end = 20;
  b.durationMs = 10;
  b.appName = "Codex";
  b.sourceAppName = "Terminal";
  b.bundleID = "t";
  b.url = "https://x.org/a/b";
  b.category = "Development";
  b.activityType = "app";
  b.endedPulled = true;
  b.engagement = BlockEngagement{TypingOnset::milliseconds(5), 1, 2};
  b.day = "2024-03-05";
  b.terminalAgent = TerminalAgent::codex;
  std::string json = encodeBlockJson(b);
  EXPECT_EQ(json.rfind(R"({"id":3,"start":10,"end":20,"durationMs":10,"appName":"Codex",)", 0), 0u) << json;
  EXPECT_NE(json.find(R"("terminalAgent":"codex")"), std::string::npos);
  EXPECT_EQ(json.find("windowTitle"), std::string::npos);
  EXPECT_EQ(decodeBlockJson(json), b);

  Block bare;
  bare.appName = "A";
  bare.bundleID = "a";
  bare.category = "C";
  bare.activityType = "x";
  EXPECT_EQ(decodeBlockJson(encodeBlockJson(bare)), bare);
  // Optional keys may be null; a missing required key or an unknown agent fails.
  EXPECT_EQ(decodeBlockJson(R"({"id":0,"start":0,"end":0,"durationMs":0,"appName":"A","bundleID":"a",)"
                            R"("category":"C","activityType":"x","endedPulled":false,"url":null})"),
            bare);
  EXPECT_THROW(decodeBlockJson(R"({"id":0})"), DecodingError);
  EXPECT_THROW(
      decodeBlockJson(R"({"id":0,"start":0,"end":0,"durationMs":0,"appName":"A","bundleID":"a",)"
                      R"("category":"C","activityType":"x","endedPulled":false,"terminalAgent":"vim"})"),
      DecodingError);
}

}  // namespace
}  // namespace orlune
