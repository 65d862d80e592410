#include "base/integer_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace orlune {
namespace {

TEST(IntegerTextTest, ReadsLikePlatformIntParsing) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> expected;
  };
  const Case cases[] = {
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"-0", 0},
      {"007", 7},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"12345678901234567890", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {" 42", std::nullopt},
      {"42 ", std::nullopt},
      {"4.0", std::nullopt},
      {"1e3", std::nullopt},
      {"+-1", std::nullopt},
      {"0x10", std::nullopt},
      {"\xd9\xa1", std::nullopt},  // Arabic-Indic digit one
  };
  for (const Case& c : cases) EXPECT_EQ(parsePlatformInteger(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace orlune
