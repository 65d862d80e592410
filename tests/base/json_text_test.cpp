#include "base/json_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "base/bounded_json_parse.h"

namespace orlune {
namespace {

TEST(JsonTextTest, CompactStringArrayEscapesSlashes) {
  EXPECT_EQ(encodeCompactStringArray({"a", "src/b"}), R"(["a","src\/b"])");
  EXPECT_EQ(encodeCompactStringArray({}), "[]");
  EXPECT_EQ(encodeCompactStringArray({"caf\u00e9", "q\"x\\/", "\x1f"}),
            "[\"caf\u00e9\",\"q\\\"x\\\\\\/\",\"\\u001f\"]");
  // Invalid UTF-8 does not throw; it is replaced.
  EXPECT_EQ(encodeCompactStringArray({"a\xff"}), "[\"a\uFFFD\"]");
  const auto decoded = decodeStringArray(R"(["a","src\/b","c/d"])");
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, (std::vector<std::string>{"a", "src/b", "c/d"}));
  EXPECT_FALSE(decodeStringArray(R"(["a",1])").has_value());
  EXPECT_FALSE(decodeStringArray(R"({"a":"b"})").has_value());
}

TEST(JsonTextTest, EscapeSlashesTouchesOnlyStrings) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {R"({"url":"https://x/y"})", R"({"url":"https:\/\/x\/y"})"},
      {R"(["already\/escaped"])", R"(["already\/escaped"])"},
      {R"(["back\\/slash"])", R"(["back\\\/slash"])"},
      {R"(["quote\"/"])", R"(["quote\"\/"])"},
      {R"({"a/b":[1,2,"/"]})", R"({"a\/b":[1,2,"\/"]})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapeSlashes(c.in), c.out);
    EXPECT_EQ(escapeSlashes(c.out), c.out);  // idempotent
    EXPECT_EQ(parseJson(c.out), parseJson(c.in));
  }
}

TEST(JsonTextTest, KeyOrderIsKeptAndBadInputRefused) {
  nlohmann::ordered_json object;
  object["zeta"] = 1;
  object["alpha"] = "a/b";
  EXPECT_EQ(dumpCompact(object), R"({"zeta":1,"alpha":"a/b"})");
  EXPECT_EQ(dumpCompact(object, true), R"({"zeta":1,"alpha":"a\/b"})");
  const auto parsed = parseJson(R"({"zeta":1,"alpha":2})");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->begin().key(), "zeta");

  EXPECT_FALSE(parseJson("").has_value());
  EXPECT_FALSE(parseJson("{").has_value());
  EXPECT_FALSE(parseJson("[1,]").has_value());
  EXPECT_FALSE(parseJson("\"\xff\"").has_value());
  EXPECT_FALSE(parseJson("[1] trailing").has_value());
  EXPECT_FALSE(parseJson(std::string(10'000, '[') + std::string(10'000, ']')).has_value());
  EXPECT_TRUE(parseJson(std::string(200, '[') + std::string(200, ']')).has_value());
  EXPECT_FALSE(parseJson("[1,2,3]", 4).has_value());
}

TEST(JsonTextTest, DepthLimitAndDuplicateKeys) {
  // The top value has no container around it: 256 containers may enclose a
  // value, not 257.
  const auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  EXPECT_TRUE(parseJson(nested(257)).has_value());
  EXPECT_FALSE(parseJson(nested(258)).has_value());
  EXPECT_TRUE(parseJson(std::string(256, '[') + "1" + std::string(256, ']')).has_value());
  EXPECT_FALSE(parseJson(std::string(257, '[') + "1" + std::string(257, ']')).has_value());

  // A repeated key keeps its first place and takes its last value.
  const auto repeated = parseJson(R"({"a":1,"b":{"x":[true,null]},"a":3})");
  ASSERT_TRUE(repeated.has_value());
  EXPECT_EQ(dumpCompact(*repeated), R"({"a":3,"b":{"x":[true,null]}})");
  EXPECT_EQ(dumpCompact(*parseJson(R"([1.5,-2,18446744073709551615,"s"])")),
            R"([1.5,-2,18446744073709551615,"s"])");

  // Dropping deeper values keeps the rest of the document.
  using Json = nlohmann::json;
  const auto pruned =
      parseBoundedJson<Json>(R"({"a":{"b":{"c":1},"d":2},"e":[[3],4]})", 2, JsonDepthRule::dropDeeperValues);
  ASSERT_TRUE(pruned.has_value());
  EXPECT_EQ(pruned->dump(), R"({"a":{"b":{},"d":2},"e":[[],4]})");
  EXPECT_FALSE(parseBoundedJson<Json>(R"({"a":{"b":1}})", 1, JsonDepthRule::refuseDocument).has_value());
  EXPECT_FALSE(parseBoundedJson<Json>(R"({"a":{"b":1}} x)", 1, JsonDepthRule::dropDeeperValues).has_value());
}

TEST(JsonTextTest, HostileShapesParseInLinearTime) {
  // Each shape is parsed at two sizes, eight times apart: linear work takes
  // about eight times as long, quadratic work (the library's parser
  // callback) sixty-four times. A ratio holds on a loaded machine where a
  // fixed time would not; the small size takes the best of three runs, and
  // a second of slack covers allocation and timer noise in fast builds.
  using Shape = std::string (*)(std::size_t bytes);
  const Shape shapes[] = {
      [](std::size_t bytes) {
        std::string text = "[";
        while (text.size() < bytes) text += "{},";
        return text + "{}]";
      },
      [](std::size_t bytes) {
        std::string text = "[";
        while (text.size() < bytes) text += "[[{}]],";
        return text + "[]]";
      },
      [](std::size_t bytes) {
        std::string text = "{";
        for (int i = 0; text.size() < bytes; ++i) text += "\"k" + std::to_string(i) + "\":{},";
        return text + "\"z\":0}";
      },
  };
  const auto secondsToParse = [](const std::string& text) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(parseJson(text).has_value()) << text.substr(0, 20);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (const Shape shape : shapes) {
    const std::string small = shape(64u << 10);
    const std::string large = shape(512u << 10);
    const double smallTime = std::min({secondsToParse(small), secondsToParse(small), secondsToParse(small)});
    const double largeTime = secondsToParse(large);
    EXPECT_LT(largeTime, 32 * smallTime + 1.0) << large.substr(0, 20);
  }
}

}  // namespace
}  // namespace orlune
