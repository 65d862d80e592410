#include "base/json_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

}  // namespace
}  // namespace orlune
